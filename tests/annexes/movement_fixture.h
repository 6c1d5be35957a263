#pragma once
// A small database of one month's financial movement for Anexos VII, VIII and IX: a cash and
// two bank accounts with their movements, commitments of every kind with parcels and payments,
// and the split of the payments among commitments. March 2008.

#include "annex_fixture.h"

namespace mirax::test {

class MovementDatabase : public AnnexDatabase
{
protected:
    static void SetUpTestSuite();
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }

    static annexes::AnnexSelection month(int m)
    {
        annexes::AnnexSelection s = march();
        s.period.month = m;
        return s;
    }
    static annexes::AnnexSelection link(const QString &group, const QString &code)
    {
        annexes::AnnexSelection s = march();
        s.group = group;
        s.code = code;
        return s;
    }
};

} // namespace mirax::test
