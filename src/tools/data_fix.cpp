/*
 * Widget-free logic behind the data-fix dialogs. Each section (action, budget unit, program) is
 * described by one FixSectionInfo, built once, which carries the check and update statements, the
 * messages and the lookup statement. executarAcerto validates the chosen month reference and the
 * code, then sets DT_INSERIR to the month's first day inside a transaction. runConsulta runs a
 * section's lookup statement, optionally narrowed by a search pattern, and returns every column
 * and row for the lookup grid.
 */
#include "tools/data_fix.h"

#include "base/client_record.h"
#include "base/db/database.h"
#include "base/db/sql_like.h"
#include "base/messages.h"

#include <QRegularExpression>

#include <exception>

namespace mirax::tools {

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");

// Builds one section's description. keyLength lets executarAcerto reject a code that is longer
// than the key column before it queries anything. Each campo starts with a space, so it can be
// appended directly after filtro.
FixSectionInfo makeInfo(FixSection section)
{
    FixSectionInfo i;
    switch (section) {
    case FixSection::Acao:
        i.table = QStringLiteral("TABPROJATIV");
        i.keyColumn = QStringLiteral("PROJATIV");
        i.keyLength = 4;
        i.checkSql = QStringLiteral("SELECT * FROM TABPROJATIV WHERE PROJATIV = ?");
        i.updateSql = QStringLiteral("UPDATE TABPROJATIV SET DT_INSERIR = ? WHERE PROJATIV = ?");
        i.emptyCode = QStringLiteral("Digite uma Ação Antes de Executar ...");
        i.notFound = QStringLiteral("Ação Não Encontrada, Verifique a Existencia dessa Conta");
        i.campo = QStringLiteral(" where UPPER(PROJATIV) LIKE ");
        i.filtro = QStringLiteral("SELECT DISTINCT TABPROJATIV.PROJATIV, TABPROJATIV.NOME, "
                                  "TABPROJATIV.DT_INSERIR FROM TABPROJATIV ");
        i.lookupColumn = QStringLiteral("PROJATIV");
        break;
    case FixSection::Unidade:
        i.table = QStringLiteral("TABUNIDADE");
        i.keyColumn = QStringLiteral("CODLO");
        i.keyLength = 7;
        i.checkSql = QStringLiteral("SELECT * FROM TABUNIDADE WHERE CODLO = ?");
        i.updateSql = QStringLiteral("UPDATE TABUNIDADE SET DT_INSERIR = ? WHERE CODLO = ?");
        i.emptyCode = QStringLiteral("Digite uma Unidade Antes de Executar ...");
        i.notFound = QStringLiteral("Unidade Não Encontrada, Verifique a Existencia dessa Conta");
        // The budget table joined here has a CODLO of its own.
        i.campo = QStringLiteral(" where UPPER(TABUNIDADE.CODLO) LIKE ");
        i.filtro = QStringLiteral("SELECT DISTINCT TABUNIDADE.CODLO AS CODLO, TABUNIDADE.NOME, "
                                  "TABUNIDADE.DT_INSERIR FROM TABUNIDADE LEFT JOIN DESORC ON "
                                  "DESORC.CODLO = TABUNIDADE.CODLO");
        i.lookupColumn = QStringLiteral("CODLO");
        break;
    case FixSection::Programa:
        i.table = QStringLiteral("TABPROGRAMA");
        i.keyColumn = QStringLiteral("PROGRAMA");
        i.keyLength = 4;
        i.checkSql
            = QStringLiteral("SELECT A.PROGRAMA, A.NOME FROM TABPROGRAMA A WHERE A.PROGRAMA = ?");
        i.updateSql = QStringLiteral("UPDATE TABPROGRAMA SET DT_INSERIR = ? WHERE PROGRAMA = ?");
        i.emptyCode = QStringLiteral("Digite um Programa Antes de Executar ...");
        i.notFound = QStringLiteral("Programa Não Encontrada, Verifique a Existencia dessa Conta");
        i.campo = QStringLiteral(" where UPPER(A.PROGRAMA) LIKE ");
        // The date is the program's, whatever the plan table may also carry.
        i.filtro = QStringLiteral("SELECT DISTINCT A.PROGRAMA, A.NOME, B.OBJETIVOS, "
                                  "A.DT_INSERIR  FROM TABPROGRAMA A  LEFT JOIN PPATABPROGRAMAS "
                                  "B ON B.PROGRAMA = A.PROGRAMA ");
        i.lookupColumn = QStringLiteral("PROGRAMA");
        break;
    }
    return i;
}

} // namespace

// The three descriptions are static locals, so each is built on the first call and shared
// afterwards. Programa falls out of the switch, so any value that the earlier cases do not match
// gets the program description.
const FixSectionInfo &fixSectionInfo(FixSection section)
{
    static const FixSectionInfo acao = makeInfo(FixSection::Acao);
    static const FixSectionInfo unidade = makeInfo(FixSection::Unidade);
    static const FixSectionInfo programa = makeInfo(FixSection::Programa);
    switch (section) {
    case FixSection::Acao:
        return acao;
    case FixSection::Unidade:
        return unidade;
    case FixSection::Programa:
        break;
    }
    return programa;
}

// The text is trimmed before it is read as a year. For example, " 2008 " gives "01.2008" through
// "12.2008" (the month is zero-padded to two digits). Text that is not a number, or a year outside
// 2007 to 2010, gives an empty list.
QStringList referenceItems(const QString &exercise)
{
    QStringList items;
    bool ok = false;
    const int year = exercise.trimmed().toInt(&ok);
    if (!ok || year < 2007 || year > 2010)
        return items;
    for (int m = 1; m <= 12; ++m)
        items.append(QStringLiteral("%1.%2").arg(m, 2, 10, QLatin1Char('0')).arg(year));
    return items;
}

// The pattern accepts one or two month digits, so "3.2008" and "03.2008" both give 1 March 2008.
// "13.2008" and "0.2008" fail the range check. A year of "0000" matches the pattern, but QDate has
// no year 0, so isValid rejects it.
std::optional<QDate> referenceDate(const QString &reference)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = form.match(reference);
    if (!m.hasMatch())
        return std::nullopt;
    const int month = m.captured(1).toInt();
    const int year = m.captured(2).toInt();
    if (month < 1 || month > 12)
        return std::nullopt;
    const QDate date(year, month, 1);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// A missing client record gives an empty exercise, which referenceItems turns into empty reference
// boxes. Exceptions from reading the record are left to the caller.
QString exerciseOf(db::Connection &connection)
{
    const std::optional<ClientRecord> client = readClientRecord(connection);
    return client ? client->mexer : QString();
}

// The checks run in a fixed order, so each outcome names the first problem found: no reference,
// then no code, then an unreadable reference. Only after those checks does the code touch the
// database.
FixOutcome executarAcerto(db::Connection &connection, FixSection section, const QString &code,
    const QString &reference, Messenger &messenger)
{
    const FixSectionInfo &info = fixSectionInfo(section);
    if (reference.isEmpty()) {
        messenger.show({}, QString::fromUtf8(kSelecioneReferencia), MessageIcon::None);
        return FixOutcome::NoReference;
    }
    if (code.isEmpty()) {
        messenger.show({}, info.emptyCode, MessageIcon::None);
        return FixOutcome::NoCode;
    }
    // A reference the database would read as some other day, or not at all, stops here,
    // before anything runs.
    const std::optional<QDate> date = referenceDate(reference);
    if (!date) {
        messenger.info(kAtencao, QString::fromUtf8(kOperacaoCancelada));
        return FixOutcome::Cancelled;
    }
    try {
        // A lock wait longer than 5 seconds makes the transaction fail. The catch below then
        // reports that as a cancelled operation.
        db::TxOptions options;
        options.lockTimeoutSeconds = 5;
        db::Transaction tx = connection.begin(options);
        // A code longer than the key column names no row.
        const bool found
            = code.size() <= info.keyLength && tx.queryOne(info.checkSql, {code}).has_value();
        // The transaction is rolled back before the message is shown, so nothing stays open while
        // the user reads it.
        if (!found) {
            tx.rollback();
            messenger.info(kAtencao, info.notFound);
            return FixOutcome::NotFound;
        }
        // The date is bound first and the code second, matching the two placeholders of every
        // updateSql.
        tx.execute(info.updateSql, {*date, code});
        tx.commit();
    } catch (const std::exception &) {
        messenger.info(kAtencao, QString::fromUtf8(kOperacaoCancelada));
        return FixOutcome::Cancelled;
    }
    messenger.info(kAtencao, QString::fromUtf8(kOperacaoEfetuada));
    return FixOutcome::Done;
}

// Returns the first column whose name matches regardless of case.
int ConsultaRows::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Only a to z change, so accented letters such as "ç" keep their case. For example, "ação" becomes
// "AçãO".
QString upperAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return out;
}

ConsultaRows runConsulta(
    db::Connection &connection, const QString &filtro, const QString &campo, const QString &search)
{
    QString sql = filtro;
    std::vector<db::Param> params;
    // An empty search runs filtro as it stands. Otherwise "abc" becomes the pattern "%ABC%". The
    // text that db::likeParameter returns for that pattern is appended after campo, and the
    // pattern itself is bound as the only parameter.
    if (!search.isEmpty()) {
        const QString pattern = QLatin1Char('%') + upperAscii(search) + QLatin1Char('%');
        sql += campo + db::likeParameter(pattern, 32);
        params.push_back(pattern);
    }
    ConsultaRows out;
    db::Transaction tx = connection.begin();
    db::Cursor c = tx.query(sql, params);
    // Column names are read once from the cursor. Each row then gets one value per column, in the
    // same order as the names.
    for (int i = 0; i < c.columnCount(); ++i)
        out.columns.append(c.columnName(i));
    while (c.next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < c.columnCount(); ++i)
            row.push_back(c.value(i));
        out.rows.push_back(std::move(row));
    }
    // The cursor is closed before the commit. Any query error propagates to the caller.
    c.close();
    tx.commit();
    return out;
}

} // namespace mirax::tools
