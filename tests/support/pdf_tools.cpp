#include "support/pdf_tools.h"

#include <QProcess>

namespace mirax::test {

QString pdfToolsMissing()
{
    static const QString why = [] {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
        if (!p.waitForStarted(10000))
            return p.errorString();
        p.waitForFinished(10000);
        return QString();
    }();
    return why;
}

} // namespace mirax::test
