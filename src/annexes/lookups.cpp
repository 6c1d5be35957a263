/*
 * Serves the lookup dialogs: bank-account search over DESCON, destination search over DESTINO
 * joined to TABEMPRESA, fund-link checks and listings, and the destination search option kept in
 * Ruvirur.ini. Each database function opens its own transaction on the given connection and reads
 * all its rows before returning. Filters are built as db::Sql fragments with bound values and
 * joined with AND. Any order the dialogs need beyond the SQL is applied in memory afterwards.
 */
#include "annexes/lookups.h"

#include "base/ini.h"
#include "base/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace mirax::annexes {

QStringList bankAccountListColumns()
{
    return {"BANCO", "CONTA", "RECUR", "DEBIT", "CREDI", "SALDO", "BALCO", "TIPO", "VINGRUPO",
        "VINCODIGO"};
}

// A consolidated entity lists the types of every entity. Otherwise the entity number is bound as
// an integer.
QStringList bankAccountTypes(db::Connection &connection, const Entity &entity)
{
    db::Transaction tx = connection.begin();
    QStringList types;
    db::Cursor c = entity.consolidated()
        ? tx.query(QStringLiteral("SELECT DISTINCT TIPO FROM DESCON "))
        : tx.query(QStringLiteral("SELECT DISTINCT TIPO FROM DESCON  WHERE DESCON.EMPRESA = ?"),
            {qint64(entity.number)});
    while (c.next())
        types << c.text(0);
    return types;
}

db::Sql bankAccountConditions(const BankAccountSearch &s)
{
    db::Sql where;
    // AND goes only between conditions, so the first added has none and the statement adds WHERE
    // only when something was added.
    auto add = [&](const db::Sql &c) {
        if (!where.isEmpty())
            where.add(QStringLiteral(" AND "));
        where.add(c);
    };
    auto like = [&](const QString &column, const QString &pattern) {
        add(db::Sql().like(column + QStringLiteral(" LIKE "), pattern));
    };
    // The entity is a number: compared as one, so entity 1 is not also 10 to 19.
    if (!s.entity.consolidated())
        add(db::Sql().bind(QStringLiteral("DESCON.EMPRESA = "), qint64(s.entity.number)));
    if (!s.conta.trimmed().isEmpty())
        add(wordFilter(QStringLiteral("DESCON.CONTA"), s.conta));
    if (!s.recur.trimmed().isEmpty())
        add(wordFilter(QStringLiteral("DESCON.RECUR"), s.recur));
    if (!s.banco.trimmed().isEmpty())
        add(db::Sql().like(QStringLiteral("DESCON.BANCO="), s.banco));
    // Only the first kMaxCheckedTypes checked types reach the filter, and the rest are dropped. No
    // checked types gives an empty fragment, which is not added.
    const db::Sql types = checkedItemsFilter(
        QStringLiteral("DESCON.TIPO"), s.checkedTypes.mid(0, kMaxCheckedTypes));
    if (!types.isEmpty())
        add(types);
    // Every blank becomes '_', LIKE's one-character wildcard, and the '%' makes a prefix match. So
    // "A B" matches "AxB…" as well as "A B…", and trailing blanks demand that many more
    // characters.
    if (!s.vingrupo.trimmed().isEmpty())
        like(QStringLiteral("DESCON.VINGRUPO"),
            QString(s.vingrupo).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('%'));
    if (!s.vincodigo.trimmed().isEmpty())
        like(QStringLiteral("DESCON.VINCODIGO"),
            QString(s.vincodigo).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('%'));
    // Unlike the fund link, the balance text keeps its blanks as typed.
    if (!s.balco.trimmed().isEmpty())
        like(QStringLiteral("DESCON.BALCO"), s.balco + QLatin1Char('%'));
    return where;
}

db::Sql bankAccountStatement(const BankAccountSearch &search)
{
    const db::Sql where = bankAccountConditions(search);
    db::Sql out(QStringLiteral("SELECT * FROM DESCON "));
    if (!where.isEmpty())
        out.add(QStringLiteral(" WHERE ")).add(where);
    return out;
}

std::vector<db::Row> searchBankAccounts(db::Connection &connection, const BankAccountSearch &search)
{
    const db::Sql st = bankAccountStatement(search);
    db::Transaction tx = connection.begin();
    std::vector<db::Row> rows = tx.queryAll(st);
    // The statement has no ORDER BY, so rows are sorted here by RECUR and then CONTA. stable_sort
    // keeps the database's order among rows equal on both.
    std::stable_sort(rows.begin(), rows.end(), [](const db::Row &a, const db::Row &b) {
        const QString ra = a.text("RECUR"), rb = b.text("RECUR");
        return ra != rb ? ra < rb : a.text("CONTA") < b.text("CONTA");
    });
    return rows;
}

bool fundGroupExists(db::Connection &connection, const QString &group)
{
    // Any group beginning with `group` counts. An empty group becomes "%", which is true as soon
    // as VINGRUPO has a row with a non-null group.
    const QString p = group + QLatin1Char('%');
    db::Transaction tx = connection.begin();
    return tx
        .queryOne(QStringLiteral("select * FROM VINGRUPO WHERE VINGRUPO LIKE %1")
                      .arg(db::likeParameter(p)),
            {p})
        .has_value();
}

bool fundCodeExists(db::Connection &connection, const QString &group, const QString &code)
{
    const QString g = group + QLatin1Char('%'), c = code + QLatin1Char('%');
    db::Transaction tx = connection.begin();
    return tx
        .queryOne(QStringLiteral("select * FROM VINCODIGO WHERE VINGRUPO LIKE %1 and VINCODIGO "
                                 "like %2")
                      .arg(db::likeParameter(g), db::likeParameter(c)),
            {g, c})
        .has_value();
}

QString missingFundGroupText(const QString &group)
{
    return QStringLiteral("Não existem vinculos iniciando com ") + group;
}

QString missingFundCodeText(const QString &group, const QString &code)
{
    return QStringLiteral("Não existem vinculos iniciando com grupo \"%1\" and subgrupo iniciando "
                          "com \"%2\"")
        .arg(group, code);
}

db::Sql destinoCondition(DestinoOption option, QString &text)
{
    db::Sql c;
    switch (option) {
    case DestinoOption::Code:
        // The trimmed code is left-padded with zeros to nine characters, and longer codes stay as
        // they are. Because it is written back into the caller's `text`, "123" is seen there as
        // "000000123". A blank code adds no condition.
        if (!text.trimmed().isEmpty()) {
            text = text.trimmed().rightJustified(9, QLatin1Char('0'));
            const QString p = text + QLatin1Char('%');
            c.like(QStringLiteral(" AND COD LIKE "), p, 1, QStringLiteral(" "));
        }
        break;
    case DestinoOption::StartsWith:
        c.add(QStringLiteral(" AND "));
        c.add(wordFilter(QStringLiteral("DESTI"), text));
        break;
    case DestinoOption::Contains:
        c.add(QStringLiteral(" AND "));
        // Contains differs from StartsWith only by the ';' put before the text given to
        // wordFilter.
        c.add(wordFilter(QStringLiteral("DESTI"), QLatin1Char(';') + text));
        break;
    }
    return c;
}

db::Sql destinoStatement(DestinoOption option, QString &text)
{
    db::Sql s {QStringLiteral("SELECT DESTINO.COD AS CODIGO, DESTINO.DESTI AS DESCRICAO, "
                              "DESTINO.RESP, DESTINO.EMPRESA, TABEMPRESA.NOME FROM DESTINO "
                              "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = DESTINO.EMPRESA "
                              "WHERE DESTINO.COD IS NOT NULL")};
    s.add(destinoCondition(option, text));
    s.add(QStringLiteral(" ORDER BY COD "));
    return s;
}

std::vector<DestinoRow> searchDestinos(
    db::Connection &connection, DestinoOption option, QString &text)
{
    const db::Sql st = destinoStatement(option, text);
    db::Transaction tx = connection.begin();
    std::vector<DestinoRow> out;
    db::Cursor c = tx.query(st);
    while (c.next())
        out.push_back({c.text("CODIGO"), c.text("DESCRICAO"), c.text("RESP"), c.text("EMPRESA"),
            c.text("NOME")});
    return out;
}

namespace {

// The program folder is used only when it is a writable folder and the file in it is absent or
// writable.
bool folderWritable(const QString &folder, const QString &file)
{
    const QFileInfo dir(folder);
    if (!dir.isDir() || !dir.isWritable())
        return false;
    const QFileInfo f(QDir(folder).filePath(file));
    return !f.exists() || f.isWritable();
}

} // namespace

QString ruvirurIniPath()
{
    const QString name = QStringLiteral("Ruvirur.ini");
    const QString program = programFolder();
    if (folderWritable(program, name))
        return QDir(program).filePath(name);
    // Otherwise the file goes in a mirax8 folder under the user's generic config location. That
    // folder may not exist yet; writeDestinoOption creates it before writing.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/mirax8");
    return QDir(config).filePath(name);
}

DestinoOption readDestinoOption()
{
    const QString v = IniFile(ruvirurIniPath())
                          .readString(QStringLiteral("FrmPesqDestino"), QStringLiteral("OPC"));
    bool ok = false;
    const int n = v.toInt(&ok);
    // A missing key, non-numeric text or a number outside 0..2 falls back to StartsWith. The cast
    // relies on the enum's values 0..2 matching the numbers writeDestinoOption stores.
    if (!ok || n < 0 || n > 2)
        return DestinoOption::StartsWith;
    return DestinoOption(n);
}

bool writeDestinoOption(DestinoOption option)
{
    const QString path = ruvirurIniPath();
    // The folder is made first because IniFile is handed a path whose folder may not exist. The
    // write's own result is what the caller gets.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return IniFile(path).writeString(
        QStringLiteral("FrmPesqDestino"), QStringLiteral("OPC"), QString::number(int(option)));
}

std::vector<FundLinkRow> loadFundLinks(db::Connection &connection, bool onlyUsed)
{
    // With onlyUsed, the inner join and the EXISTS tests keep only codes whose group exists and
    // that RECDIS, DESDIS or DESCON reference. Without it, the left join also keeps codes whose
    // group is missing, with an empty group name.
    const QString sql = onlyUsed
        ? QStringLiteral("SELECT A.* , B.VINGRUPONOME FROM VINCODIGO A INNER JOIN VINGRUPO B ON "
                         "B.VINGRUPO = A.VINGRUPO WHERE EXISTS       (SELECT 1 FROM RECDIS R "
                         "WHERE R.VINGRUPO = A.VINGRUPO AND R.VINCODIGO = A.VINCODIGO)          "
                         "OR EXISTS       (SELECT 1 FROM DESDIS D WHERE D.VINGRUPO = A.VINGRUPO "
                         "AND D.VINCODIGO = A.VINCODIGO)          OR EXISTS       (SELECT 1 FROM "
                         "DESCON C WHERE C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO) "
                         "ORDER BY A.VINGRUPO, A.VINCODIGO")
        : QStringLiteral("SELECT   A.*, B.VINGRUPONOME FROM VINCODIGO A LEFT JOIN VINGRUPO B ON "
                         "B.VINGRUPO = A.VINGRUPO ORDER BY A.VINGRUPO, A.VINCODIGO");
    db::Transaction tx = connection.begin();
    std::vector<FundLinkRow> rows;
    db::Cursor c = tx.query(sql);
    while (c.next())
        rows.push_back({c.text("VINGRUPO"), c.text("VINCODIGO"), c.text("VINCODIGONOME"),
            c.text("VINGRUPONOME")});
    // The SQL already orders by group and code, but sorting again here makes the order QString's
    // code-unit order, whatever the database's collation.
    std::stable_sort(rows.begin(), rows.end(), [](const FundLinkRow &a, const FundLinkRow &b) {
        return a.vingrupo != b.vingrupo ? a.vingrupo < b.vingrupo : a.vincodigo < b.vincodigo;
    });
    return rows;
}

QString fundLinkCodeText(const FundLinkRow &row)
{
    return row.vingrupo + QLatin1Char(' ') + row.vincodigo + QStringLiteral("   ")
        + row.vincodigonome;
}

// Only consecutive rows with the same group text are merged, so `rows` must already be sorted by
// group, as loadFundLinks returns them. Each group holds indices into `rows`, not copies. Example:
// groups 01, 01, 02 give two groups with rows {0,1} and {2}.
std::vector<FundLinkGroup> fundLinkTree(const std::vector<FundLinkRow> &rows)
{
    std::vector<FundLinkGroup> groups;
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString text
            = rows[size_t(i)].vingrupo + QStringLiteral("   ") + rows[size_t(i)].vingruponome;
        if (groups.empty() || groups.back().text != text)
            groups.push_back({text, {}});
        groups.back().rows.push_back(i);
    }
    return groups;
}

} // namespace mirax::annexes
