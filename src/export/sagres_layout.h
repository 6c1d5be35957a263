#pragma once
// The record layouts of the 33 SAGRES files: the width every record of a file has and how its
// lines end. The writers are held to this table as they write, and the check before hand-in
// (sagres_check.h) reads the files against it; there is no second copy.

#include <QString>
#include <QStringView>

#include <vector>

namespace mirax::sagres {

enum class LineEnd { CrLf, None };

struct RecordLayout
{
    int number = 0; // 1..32, 42
    QString fileName; // "Orcamento.txt"
    int width = 0; // bytes of one record, line end not counted
    LineEnd lineEnd = LineEnd::CrLf;
};

// Every file of the submission, in run order.
const std::vector<RecordLayout> &recordLayouts();
const RecordLayout *recordLayout(int number);

// The layout whose file name ends `name` after a prefix of digits (UG code, month, year), and
// that prefix; nullptr when the name is not one of a SAGRES set. The longest name wins, so
// "201032008RelacionamentoReceitaExtra.txt" is file 9, not file 20 with a prefix
// "...Relacionamento".
const RecordLayout *layoutOfFileName(QStringView name, QString *prefix = nullptr);

// A name built from settings or arguments may only name something inside its folder: not
// empty, no separator, not "." or "..", no control character.
bool isNameComponent(QStringView name);

} // namespace mirax::sagres
