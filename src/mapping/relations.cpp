#include "mapping/relations.h"

#include "app/database.h"
#include "app/messages.h"
#include "app/settings.h"

#include <QRegularExpression>

namespace mirax {

namespace {

const QString kAtencaoUpper = QStringLiteral("ATENÇÃO");

// Binds a "does not begin with" pattern: the prefix stays plain data whatever it holds, and the
// cast is long enough for any prefix, so a long setting never fails as a truncation.
QString notLikePrefix(const QString &prefix, std::vector<db::Param> &params)
{
    const QString pattern = prefix + QLatin1Char('%');
    params.push_back(pattern);
    return QStringLiteral(" AND (BALCO NOT LIKE CAST(? AS VARCHAR(%1))) ")
        .arg(std::max<qsizetype>(20, pattern.size()));
}

QString fichaLabel(const EditTable &t, int row, const QString &codeField)
{
    return QStringLiteral("Ficha ") + t.text(row, QStringLiteral("FICHA")) + QStringLiteral(" (")
           + t.text(row, codeField) + QLatin1Char(')');
}

} // namespace

QStringList entityItems(db::Connection &connection)
{
    QStringList items{QStringLiteral("00 - CONSOLIDADO")};
    db::Transaction tx = connection.begin();
    db::Cursor c = tx.query(QStringLiteral("select * from tabempresa order by empresa ascending"));
    while (c.next()) {
        items.append(QStringLiteral("%1").arg(c.integer(QStringLiteral("EMPRESA")), 2, 10,
                                              QLatin1Char('0'))
                     + QStringLiteral(" - ") + c.text(QStringLiteral("NOME")));
    }
    c.close();
    tx.commit();
    return items;
}

std::optional<int> entityOfItem(const QString &item)
{
    // The number before " - " (an entity above 99 has three digits).
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = number.match(item);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

QString balcoEmpresa(const QString &balco, const QVariant &empresa)
{
    if (empresa.isNull() || !empresa.isValid())
        return balco;
    return balco + QStringLiteral("%1").arg(empresa.toLongLong(), 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------------------------
// ExtraRelations

namespace {

std::vector<FieldDef> recdisFields()
{
    return {{QStringLiteral("BALCO_TCE"), FieldKind::Text, 18},
            {QStringLiteral("FICHA"), FieldKind::Integer, 0},
            {QStringLiteral("CODRE"), FieldKind::Text, 13},
            {QStringLiteral("NOMRE"), FieldKind::Text, 60},
            {QStringLiteral("BALCO"), FieldKind::Text, 6},
            {QStringLiteral("EMPRESA"), FieldKind::Integer, 0},
            {QStringLiteral("EXP_TCE"), FieldKind::Text, 1}};
}

std::vector<FieldDef> desdisFields()
{
    return {{QStringLiteral("BALCO_TCE"), FieldKind::Text, 18},
            {QStringLiteral("FICHA"), FieldKind::Integer, 0},
            {QStringLiteral("CODLO"), FieldKind::Text, 7},
            {QStringLiteral("NOME"), FieldKind::Text, 60},
            {QStringLiteral("BALCO"), FieldKind::Text, 6},
            {QStringLiteral("EMPRESA"), FieldKind::Integer, 0},
            {QStringLiteral("EXP_TCE"), FieldKind::Text, 1}};
}

const QString kRecdisSelect09 = QStringLiteral(
    "SELECT RECDIS.BALCO_TCE, RECDIS.FICHA, RECDIS.CODRE,RECTAB.NOMRE , RECDIS.BALCO, "
    "RECDIS.EMPRESA, RECDIS.EXP_TCE  FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE "
    "WHERE RECDIS.EXTRA='S' ");
const QString kRecdisSelect11 = QStringLiteral(
    "SELECT RECDIS.BALCO_TCE, RECDIS.FICHA,RECDIS.CODRE,RECTAB.NOMRE , RECDIS.BALCO, "
    "RECDIS.EMPRESA, RECDIS.EXP_TCE FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE "
    "WHERE RECDIS.EXTRA='N'");
const QString kDesdisSelect = QStringLiteral(
    "SELECT DESDIS.BALCO_TCE, DESDIS.FICHA,DESDIS.CODLO,TABUNIDADE.NOME, DESDIS.BALCO, "
    "DESDIS.EMPRESA, DESDIS.EXP_TCE  FROM DESDIS INNER JOIN TABUNIDADE ON "
    "TABUNIDADE.CODLO=DESDIS.CODLO WHERE DESDIS.EXTRA='S' ");

} // namespace

ExtraRelations::ExtraRelations(db::Connection &connection, Mode mode, const QString &dataFolder)
    : m_connection(connection)
    , m_mode(mode)
    , m_dataFolder(dataFolder)
    , m_table(mode == Mode::DespesaExtra ? desdisFields() : recdisFields())
{}

QString ExtraRelations::title() const
{
    switch (m_mode) {
    case Mode::ReceitaExtra:
        return QStringLiteral("   09 - Relacionamento da Receita Extra");
    case Mode::DespesaExtra:
        return QStringLiteral("   10 - Relacionamento da Despesa Extra");
    case Mode::ReceitaOrcamentaria:
        break;
    }
    return QStringLiteral("   11 - Relacionamento da Receita Orçamentária");
}

QString ExtraRelations::lista() const
{
    switch (m_mode) {
    case Mode::ReceitaExtra:
        return QStringLiteral("08");
    case Mode::DespesaExtra:
        return QStringLiteral("03");
    case Mode::ReceitaOrcamentaria:
        break;
    }
    return QStringLiteral("11");
}

QString ExtraRelations::pickerTitle() const
{
    switch (m_mode) {
    case Mode::ReceitaExtra:
        return QStringLiteral("08 - Código da Receita Extra");
    case Mode::DespesaExtra:
        return QStringLiteral("03 - Código da Despesa Extra");
    case Mode::ReceitaOrcamentaria:
        break;
    }
    return QStringLiteral("11 - Código da Receita Orçamentária");
}

QString ExtraRelations::statusText(int row) const
{
    if (m_mode == Mode::DespesaExtra)
        return m_table.text(row, QStringLiteral("CODLO")) + QStringLiteral(" - ")
               + m_table.text(row, QStringLiteral("NOME"));
    return m_table.text(row, QStringLiteral("CODRE")) + QStringLiteral(" - ")
           + m_table.text(row, QStringLiteral("NOMRE"));
}

void ExtraRelations::buildFilters()
{
    const TransferParams params = m_dataFolder.isEmpty()
                                      ? MiraxParam::ofInstallation().readTransfer()
                                      : MiraxParam(m_dataFolder).readTransfer();
    m_recPrefix = params.camRecExtra.trimmed().isEmpty() ? QString() : params.camRecExtra;
    m_depPrefix = params.camDepExtra.trimmed().isEmpty() ? QString() : params.camDepExtra;
}

QString ExtraRelations::entityCondition(int entity) const
{
    if (entity <= 0)
        return {};
    return m_mode == Mode::DespesaExtra ? QStringLiteral(" AND DESDIS.EMPRESA = ? ")
                                        : QStringLiteral(" AND RECDIS.EMPRESA = ? ");
}

void ExtraRelations::load(int entity)
{
    QString sql;
    std::vector<db::Param> params;
    switch (m_mode) {
    case Mode::ReceitaOrcamentaria:
        sql = kRecdisSelect11;
        if (entity > 0) {
            sql += entityCondition(entity);
            params.push_back(entity);
        }
        sql += QStringLiteral(" order by RECDIS.BALCO");
        break;
    case Mode::ReceitaExtra:
        sql = kRecdisSelect09;
        if (!m_recPrefix.isEmpty())
            sql += notLikePrefix(m_recPrefix, params);
        if (entity > 0) {
            sql += QLatin1Char(' ') + entityCondition(entity);
            params.push_back(entity);
        }
        sql += QStringLiteral(" order by RECDIS.BALCO");
        break;
    case Mode::DespesaExtra:
        sql = kDesdisSelect;
        if (!m_depPrefix.isEmpty())
            sql += notLikePrefix(m_depPrefix, params);
        if (entity > 0) {
            sql += QLatin1Char(' ') + entityCondition(entity);
            params.push_back(entity);
        }
        sql += QStringLiteral("ORDER BY DESDIS.CODLO");
        break;
    }
    db::Transaction tx = m_connection.begin();
    db::Cursor c = tx.query(sql, params);
    m_table.load(c);
    c.close();
    tx.commit();
}

int ExtraRelations::countUnrelated()
{
    QString sql;
    std::vector<db::Param> params;
    if (m_mode == Mode::ReceitaExtra) {
        sql = QStringLiteral("SELECT COUNT(*) AS TOT FROM RECDIS INNER JOIN RECTAB ON "
                             "RECTAB.CODRE=RECDIS.CODRE WHERE RECDIS.EXTRA='S' ");
        if (!m_recPrefix.isEmpty())
            sql += notLikePrefix(m_recPrefix, params);
        sql += QStringLiteral(" AND RECDIS.BALCO_TCE IS NULL");
    } else if (m_mode == Mode::DespesaExtra) {
        sql = QStringLiteral("SELECT COUNT(*)  AS TOT FROM DESDIS INNER JOIN TABUNIDADE ON "
                             "TABUNIDADE.CODLO=DESDIS.CODLO WHERE  DESDIS.EXTRA='S' ");
        if (!m_depPrefix.isEmpty())
            sql += notLikePrefix(m_depPrefix, params);
        sql += QStringLiteral(" AND DESDIS.BALCO_TCE IS NULL");
    } else {
        return 0;
    }
    db::Transaction tx = m_connection.begin();
    const std::optional<db::Row> row = tx.queryOne(sql, params);
    tx.commit();
    return row ? int(row->integer(QStringLiteral("TOT"))) : 0;
}

int ExtraRelations::relateDefaults()
{
    if (m_mode != Mode::ReceitaOrcamentaria)
        return 0;
    const int balcoTce = m_table.need(QStringLiteral("BALCO_TCE"));
    const int codre = m_table.need(QStringLiteral("CODRE"));
    int related = 0;
    for (int r = 0; r < m_table.rowCount(); ++r) {
        if (m_table.value(r, balcoTce).isNull() && !m_table.value(r, codre).isNull()) {
            m_table.setValue(r, balcoTce, m_table.value(r, codre));
            ++related;
        }
    }
    return related;
}

void ExtraRelations::afterLoad(int entity, Messenger &messenger)
{
    if (m_mode == Mode::ReceitaOrcamentaria) {
        // A budget revenue is related to the revenue code of the same text unless the user
        // chose another; these defaults are stored before the rows are shown.
        relateDefaults();
        if (salvar(messenger))
            load(entity);
        // A failed save keeps the defaults on screen for another try instead of reloading
        // them away.
        return;
    }
    // Unrelated rows reload the list and save it as it stands: with nothing changed this only
    // confirms, as the window always did.
    if (countUnrelated() > 0) {
        load(entity);
        salvar(messenger);
    }
}

void ExtraRelations::formShow(Messenger &messenger)
{
    buildFilters();
    load();
    afterLoad(0, messenger);
}

void ExtraRelations::aplicar(const QString &entityItem, Messenger &messenger)
{
    buildFilters();
    const std::optional<int> entity = entityOfItem(entityItem);
    if (!entity) {
        messenger.info(kAtencaoUpper, QString::fromUtf8(kSelecioneEntidade));
        return;
    }
    load(*entity);
    afterLoad(*entity, messenger);
}

bool ExtraRelations::setCode(int row, const QString &code)
{
    return m_table.setValue(row, QStringLiteral("BALCO_TCE"), code);
}

void ExtraRelations::markAll(bool mark)
{
    const int f = m_table.need(QStringLiteral("EXP_TCE"));
    const QString value = mark ? QStringLiteral("S") : QStringLiteral("N");
    for (int r = 0; r < m_table.rowCount(); ++r)
        m_table.setValue(r, f, value);
}

SaveResult ExtraRelations::save()
{
    WriteBack wb;
    const std::vector<WriteBack::Column> written{
        {QStringLiteral("BALCO_TCE"), QStringLiteral("BALCO_TCE")},
        {QStringLiteral("EXP_TCE"), QStringLiteral("EXP_TCE")}};
    wb.written = written;
    if (m_mode == Mode::DespesaExtra) {
        // An expenditure appropriation is found by every DESDIS value it was loaded with.
        wb.table = QStringLiteral("DESDIS");
        for (const char *name : {"BALCO_TCE", "FICHA", "CODLO", "BALCO", "EMPRESA", "EXP_TCE"})
            wb.keys.push_back({QString::fromLatin1(name), QString::fromLatin1(name)});
        return saveChanges(
            m_connection, m_table, wb,
            [this](int r) { return fichaLabel(m_table, r, QStringLiteral("CODLO")); },
            saveLockTimeout());
    }
    wb.table = QStringLiteral("RECDIS");
    wb.keys = {{QStringLiteral("FICHA"), QStringLiteral("FICHA")}};
    return saveChanges(
        m_connection, m_table, wb,
        [this](int r) { return fichaLabel(m_table, r, QStringLiteral("CODRE")); },
        saveLockTimeout());
}

bool ExtraRelations::salvar(Messenger &messenger)
{
    const SaveResult result = save();
    reportSave(result, QString::fromUtf8(kInformacoesSalvas), messenger);
    return result.ok;
}

// ---------------------------------------------------------------------------------------------
// FundRelations

FundRelations::FundRelations(db::Connection &connection)
    : m_connection(connection)
    , m_table({{QStringLiteral("VINGRUPO"), FieldKind::Text, 3},
               {QStringLiteral("VINCODIGO"), FieldKind::Text, 3},
               {QStringLiteral("CODIGO"), FieldKind::Text, 7},
               {QStringLiteral("DESCRICAO"), FieldKind::Text, 40},
               {QStringLiteral("VINCODIGO_TCE"), FieldKind::Text, 4}})
{}

void FundRelations::load()
{
    db::Transaction tx = m_connection.begin();
    db::Cursor c = tx.query(QStringLiteral(
        "SELECT V.VINGRUPO, V.VINCODIGO, (V.VINGRUPO||' '||V.VINCODIGO) AS CODIGO, "
        "V.VINCODIGONOME AS DESCRICAO, V.VINCODIGO_TCE\r\nFROM VINCODIGO V\r\n"
        "ORDER BY V.VINGRUPO, V.VINCODIGO"));
    m_table.load(c);
    c.close();
    tx.commit();
}

QString FundRelations::statusText(int row) const
{
    return m_table.text(row, QStringLiteral("CODIGO")) + QStringLiteral(" - ")
           + m_table.text(row, QStringLiteral("DESCRICAO"));
}

bool FundRelations::setCode(int row, const QString &code)
{
    return m_table.setValue(row, QStringLiteral("VINCODIGO_TCE"), code);
}

SaveResult FundRelations::save()
{
    WriteBack wb;
    wb.table = QStringLiteral("VINCODIGO");
    wb.keys = {{QStringLiteral("VINGRUPO"), QStringLiteral("VINGRUPO")},
               {QStringLiteral("VINCODIGO"), QStringLiteral("VINCODIGO")}};
    wb.written = {{QStringLiteral("VINCODIGO_TCE"), QStringLiteral("VINCODIGO_TCE")}};
    return saveChanges(
        m_connection, m_table, wb,
        [this](int r) {
            return QStringLiteral("Vínculo ") + m_table.text(r, QStringLiteral("CODIGO"));
        },
        saveLockTimeout());
}

bool FundRelations::salvar(Messenger &messenger)
{
    const SaveResult result = save();
    reportSave(result, QString::fromUtf8(kInformacoesSalvas), messenger);
    return result.ok;
}

// ---------------------------------------------------------------------------------------------
// Date windows

bool DateRelations::setDate(int row, const QDate &date)
{
    return m_table.setValue(row, QStringLiteral("DT_INSERIR"),
                            date.isValid() ? QVariant(date) : QVariant());
}

bool DateRelations::alterarTodas(const QDate &date, Messenger &messenger)
{
    if (!date.isValid()) {
        messenger.warning(QStringLiteral("Atenção"), QString::fromUtf8(kDataInvalida));
        return false;
    }
    const int f = m_table.need(QStringLiteral("DT_INSERIR"));
    for (const int r : m_table.view())
        m_table.setValue(r, f, date);
    return true;
}

bool DateRelations::salvar(Messenger &messenger)
{
    const SaveResult result = save();
    reportSave(result, QString::fromUtf8(kInformacoesSalvas), messenger);
    return result.ok;
}

AccountDates::AccountDates(db::Connection &connection)
    : DateRelations(connection, {{QStringLiteral("EMPRESA"), FieldKind::Integer, 0},
                                 {QStringLiteral("BALCO"), FieldKind::Text, 6},
                                 {QStringLiteral("TITCO"), FieldKind::Text, 50},
                                 {QStringLiteral("D_C"), FieldKind::Text, 1},
                                 {QStringLiteral("DT_INSERIR"), FieldKind::Date, 0}})
{}

void AccountDates::load()
{
    db::Transaction tx = m_connection.begin();
    db::Cursor c = tx.query(QStringLiteral(
        "SELECT\r\n      DISTINCT CONPLA_ORBE.EMPRESA, CONPLA_ORBE.BALCO, CONPLA_ORBE.TITCO, "
        "CONPLA_ORBE.D_C, CONPLA_ORBE.DT_INSERIR\r\n             FROM CONPLA_ORBE"));
    m_table.load(c);
    c.close();
    tx.commit();
}

QString AccountDates::conta(int row) const
{
    return balcoEmpresa(m_table.text(row, QStringLiteral("BALCO")),
                        m_table.value(row, QStringLiteral("EMPRESA")));
}

void AccountDates::filtrar(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        m_table.clearFilter();
        return;
    }
    m_table.setFilter([this, text](int r) { return conta(r).startsWith(text); });
}

SaveResult AccountDates::save()
{
    // The window is there for the reference date: the account's title and nature belong to
    // the accounting plan and are shown, never written.
    WriteBack wb;
    wb.table = QStringLiteral("CONPLA_ORBE");
    wb.keys = {{QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")},
               {QStringLiteral("BALCO"), QStringLiteral("BALCO")}};
    wb.written = {{QStringLiteral("DT_INSERIR"), QStringLiteral("DT_INSERIR")}};
    return saveChanges(
        m_connection, m_table, wb, [this](int r) { return QStringLiteral("Conta ") + conta(r); },
        saveLockTimeout());
}

BankAccountDates::BankAccountDates(db::Connection &connection)
    : DateRelations(connection, {{QStringLiteral("BANCO"), FieldKind::Text, 3},
                                 {QStringLiteral("AGENCIA"), FieldKind::Text, 6},
                                 {QStringLiteral("CONTA"), FieldKind::Text, 12},
                                 {QStringLiteral("BALCO"), FieldKind::Text, 6},
                                 {QStringLiteral("RECUR"), FieldKind::Text, 16},
                                 {QStringLiteral("DT_INSERIR"), FieldKind::Date, 0},
                                 {QStringLiteral("EMPRESA"), FieldKind::Integer, 0},
                                 {QStringLiteral("NOME"), FieldKind::Text, 80}})
{}

void BankAccountDates::load(int entity)
{
    std::vector<db::Param> params;
    QString sql;
    if (entity > 0) {
        sql = QStringLiteral("SELECT C.BANCO, C.AGENCIA, C.CONTA, C.BALCO, C.RECUR, "
                             "C.DT_INSERIR, C.EMPRESA, E.NOME FROM DESCON C INNER JOIN "
                             "TABEMPRESA E ON E.EMPRESA = C.EMPRESA  WHERE C.EMPRESA=?  order "
                             "by C.CONTA");
        params.push_back(entity);
    } else {
        sql = QStringLiteral("SELECT C.BANCO, C.AGENCIA, C.CONTA, C.BALCO, C.RECUR, "
                             "C.DT_INSERIR, C.EMPRESA, E.NOME\r\nFROM DESCON C\r\nINNER JOIN "
                             "TABEMPRESA E ON E.EMPRESA = C.EMPRESA\r\norder by C.CONTA");
    }
    db::Transaction tx = m_connection.begin();
    db::Cursor c = tx.query(sql, params);
    m_table.load(c);
    c.close();
    tx.commit();
}

void BankAccountDates::aplicar(const QString &entityItem, Messenger &messenger)
{
    const std::optional<int> entity = entityOfItem(entityItem);
    if (!entity) {
        messenger.info(kAtencaoUpper, QString::fromUtf8(kSelecioneEntidade));
        return;
    }
    load(*entity);
}

SaveResult BankAccountDates::save()
{
    WriteBack wb;
    wb.table = QStringLiteral("DESCON");
    wb.keys = {{QStringLiteral("CONTA"), QStringLiteral("CONTA")}};
    wb.written = {{QStringLiteral("DT_INSERIR"), QStringLiteral("DT_INSERIR")}};
    return saveChanges(
        m_connection, m_table, wb,
        [this](
            int r) { return QStringLiteral("Conta ") + m_table.text(r, QStringLiteral("CONTA")); },
        saveLockTimeout());
}

// ---------------------------------------------------------------------------------------------
// EntityCodes

EntityCodes::EntityCodes(db::Connection &connection)
    : m_connection(connection)
    , m_table({{QStringLiteral("EMPRESA"), FieldKind::Integer, 0},
               {QStringLiteral("NOME"), FieldKind::Text, 80},
               {QStringLiteral("CODAUDESP"), FieldKind::Integer, 0}})
{}

void EntityCodes::load()
{
    db::Transaction tx = m_connection.begin();
    db::Cursor c = tx.query(QStringLiteral("select * from TABEMPRESA"));
    m_table.load(c);
    c.close();
    tx.commit();
}

bool EntityCodes::setCode(int row, const QString &code)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString t = code.trimmed();
    if (!t.isEmpty() && !digits.match(t).hasMatch())
        return false;
    return m_table.setValue(row, QStringLiteral("CODAUDESP"), t);
}

SaveResult EntityCodes::save()
{
    // Found by the entity and the code it had when loaded: a code changed meanwhile by
    // someone else is not overwritten.
    WriteBack wb;
    wb.table = QStringLiteral("TABEMPRESA");
    wb.keys = {{QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")},
               {QStringLiteral("CODAUDESP"), QStringLiteral("CODAUDESP")}};
    wb.written = {{QStringLiteral("CODAUDESP"), QStringLiteral("CODAUDESP")}};
    return saveChanges(
        m_connection, m_table, wb,
        [this](int r) {
            return QStringLiteral("Entidade ") + m_table.text(r, QStringLiteral("EMPRESA"))
                + QStringLiteral(" - ") + m_table.text(r, QStringLiteral("NOME"));
        },
        saveLockTimeout());
}

bool EntityCodes::salvar(Messenger &messenger)
{
    const SaveResult result = save();
    reportSave(result, QString::fromUtf8(kAlteracaoSalva), messenger);
    return result.ok;
}

} // namespace mirax
