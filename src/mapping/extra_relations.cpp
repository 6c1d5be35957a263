/*
 * Maps RECDIS or DESDIS rows to a BALCO_TCE code and an EXP_TCE flag, in one of three modes. The
 * mode fixes the query, the picker texts and how rows are written back. buildFilters reads the
 * transfer prefixes from the settings. load then builds the mode's SELECT, binding those prefixes
 * and an optional entity as parameters. formShow and aplicar end in afterLoad, which may fill in
 * defaults and save at once. Edits go into the EditTable, and writeChanges passes them to
 * saveChanges with the mode's key columns.
 */
#include "mapping/extra_relations.h"

#include "base/db/database.h"
#include "base/db/sql_like.h"
#include "base/messages.h"
#include "base/settings.h"

namespace mirax::mapping {

namespace {

// Binds a "does not begin with" pattern: the prefix stays plain data whatever it holds, and the
// cast is long enough for any prefix, so a long setting never fails as a truncation.
QString notLikePrefix(const QString &prefix, std::vector<db::Param> &params)
{
    const QString pattern = db::prefixPattern(prefix);
    // The pattern is pushed before the caller adds the entity parameter, which keeps the
    // parameters in the same order as their placeholders in the SQL text.
    params.push_back(pattern);
    return QStringLiteral(" AND (BALCO NOT LIKE %1) ").arg(db::likeParameter(pattern, 20));
}

// These are the seven columns the RECDIS selects return, in the same order; NOMRE comes from the
// joined RECTAB.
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

// DESDIS rows name their unit by CODLO and take NOME from TABUNIDADE, where RECDIS uses CODRE and
// NOMRE.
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

// For example, FICHA 12 with CODLO "0101" gives "Ficha 12 (0101)".
QString fichaLabel(const EditTable &t, int row, const QString &codeField)
{
    return QStringLiteral("Ficha ") + t.text(row, QStringLiteral("FICHA")) + QStringLiteral(" (")
        + t.text(row, codeField) + QLatin1Char(')');
}

// What each mode shows and where its rows live, in the order of Mode.
struct ModeText
{
    const char *title; // pNome
    const char *lista; // the code list the picker shows
    const char *pickerTitle; // the picker's caption
    const char *table; // RECDIS or DESDIS
    const char *codeColumn; // the row's own code, named with its name in the status line
    const char *nameColumn;
};
constexpr ModeText kModeTexts[] = {
    {"   09 - Relacionamento da Receita Extra", "08", "08 - Código da Receita Extra", "RECDIS",
        "CODRE", "NOMRE"},
    {"   10 - Relacionamento da Despesa Extra", "03", "03 - Código da Despesa Extra", "DESDIS",
        "CODLO", "NOME"},
    {"   11 - Relacionamento da Receita Orçamentária", "11", "11 - Código da Receita Orçamentária",
        "RECDIS", "CODRE", "NOMRE"},
};

const ModeText &modeText(ExtraRelations::Mode mode)
{
    // mode must be one of the three enumerators, because int(mode), 0 to 2, is used directly as
    // the index.
    return kModeTexts[int(mode)];
}

// Mode 09 lists RECDIS rows with EXTRA='S' and mode 11 those with EXTRA='N'. The inner join to
// RECTAB leaves out any row whose CODRE has no RECTAB entry.
const QString kRecdisSelect09 = QStringLiteral(
    "SELECT RECDIS.BALCO_TCE, RECDIS.FICHA, RECDIS.CODRE,RECTAB.NOMRE , RECDIS.BALCO, "
    "RECDIS.EMPRESA, RECDIS.EXP_TCE  FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE "
    "WHERE RECDIS.EXTRA='S' ");
const QString kRecdisSelect11 = QStringLiteral(
    "SELECT RECDIS.BALCO_TCE, RECDIS.FICHA,RECDIS.CODRE,RECTAB.NOMRE , RECDIS.BALCO, "
    "RECDIS.EMPRESA, RECDIS.EXP_TCE FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE "
    "WHERE RECDIS.EXTRA='N'");
// Mode 10 lists DESDIS rows with EXTRA='S', joined to TABUNIDADE for the unit's NOME. The trailing
// space lets the unspaced "ORDER BY" in load follow directly.
const QString kDesdisSelect = QStringLiteral(
    "SELECT DESDIS.BALCO_TCE, DESDIS.FICHA,DESDIS.CODLO,TABUNIDADE.NOME, DESDIS.BALCO, "
    "DESDIS.EMPRESA, DESDIS.EXP_TCE  FROM DESDIS INNER JOIN TABUNIDADE ON "
    "TABUNIDADE.CODLO=DESDIS.CODLO WHERE DESDIS.EXTRA='S' ");

} // namespace

// Mode 10 gets the DESDIS fields, and modes 09 and 11 share the RECDIS ones.
ExtraRelations::ExtraRelations(db::Connection &connection, Mode mode, const QString &dataFolder)
    : m_connection(connection)
    , m_mode(mode)
    , m_dataFolder(dataFolder)
    , m_table(mode == Mode::DespesaExtra ? desdisFields() : recdisFields())
{
}

QString ExtraRelations::title() const
{
    return QString::fromUtf8(modeText(m_mode).title);
}

QString ExtraRelations::lista() const
{
    return QString::fromUtf8(modeText(m_mode).lista);
}

QString ExtraRelations::pickerTitle() const
{
    return QString::fromUtf8(modeText(m_mode).pickerTitle);
}

QString ExtraRelations::statusText(int row) const
{
    const ModeText &m = modeText(m_mode);
    return m_table.text(row, QLatin1String(m.codeColumn)) + QStringLiteral(" - ")
        + m_table.text(row, QLatin1String(m.nameColumn));
}

void ExtraRelations::buildFilters()
{
    const TransferParams params = m_dataFolder.isEmpty()
        ? MiraxParam::ofInstallation().readTransfer()
        : MiraxParam(m_dataFolder).readTransfer();
    // A prefix of only blanks becomes empty, so load adds no NOT LIKE filter. Any other prefix is
    // kept untrimmed, so its spaces are part of the pattern.
    m_recPrefix = params.camRecExtra.trimmed().isEmpty() ? QString() : params.camRecExtra;
    m_depPrefix = params.camDepExtra.trimmed().isEmpty() ? QString() : params.camDepExtra;
}

QString ExtraRelations::entityCondition(int entity) const
{
    // Entity 0 or below adds no condition. Callers push the entity parameter only for entity above
    // 0, so placeholders and parameters stay in step.
    if (entity <= 0)
        return {};
    // Only the mode's table name is written into the text; the entity itself is bound at the
    // placeholder.
    return QStringLiteral(" AND %1.EMPRESA = ? ").arg(QLatin1String(modeText(m_mode).table));
}

void ExtraRelations::load(int entity)
{
    QString sql;
    std::vector<db::Param> params;
    switch (m_mode) {
    case Mode::ReceitaOrcamentaria:
        // Budget revenues get no prefix filter, only the optional entity.
        sql = kRecdisSelect11;
        if (entity > 0) {
            sql += entityCondition(entity);
            params.emplace_back(entity);
        }
        sql += QStringLiteral(" order by RECDIS.BALCO");
        break;
    case Mode::ReceitaExtra:
        sql = kRecdisSelect09;
        // Example: with a prefix set and entity 3, the text ends with the NOT LIKE filter, then "
        // AND RECDIS.EMPRESA = ? ", then the ordering. The parameters are the pattern and then 3.
        if (!m_recPrefix.isEmpty())
            sql += notLikePrefix(m_recPrefix, params);
        if (entity > 0) {
            sql += QLatin1Char(' ') + entityCondition(entity);
            params.emplace_back(entity);
        }
        sql += QStringLiteral(" order by RECDIS.BALCO");
        break;
    case Mode::DespesaExtra:
        sql = kDesdisSelect;
        if (!m_depPrefix.isEmpty())
            sql += notLikePrefix(m_depPrefix, params);
        if (entity > 0) {
            sql += QLatin1Char(' ') + entityCondition(entity);
            params.emplace_back(entity);
        }
        // Mode 10 orders by CODLO, while the RECDIS modes order by BALCO.
        sql += QStringLiteral("ORDER BY DESDIS.CODLO");
        break;
    }
    // Reads in a transaction of its own and closes the cursor before committing.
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
    // Counts over every entity, whatever entity load last used, with the same prefix filter as
    // load. Mode 11 returns 0.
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
    // A missing result row reads as 0.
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
        // Only rows with a null BALCO_TCE and a non-null CODRE are filled. A row with CODRE
        // "11120000" and no BALCO_TCE gets "11120000"; a row already related is left as it is.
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
        // Reloads with the same entity and then saves; the outcome is reported to the user but not
        // acted on here.
        load(entity);
        salvar(messenger);
    }
}

void ExtraRelations::formShow(Messenger &messenger)
{
    // buildFilters runs first so that load and countUnrelated use the current prefixes. Entity 0
    // loads every entity.
    buildFilters();
    load();
    afterLoad(0, messenger);
}

void ExtraRelations::aplicar(const QString &entityItem, Messenger &messenger)
{
    // The filters are read again on each apply, so a changed setting takes effect without
    // reopening the window.
    buildFilters();
    const std::optional<int> entity = entityOfItem(entityItem);
    // Only an item with no leading number is refused. "00 - CONSOLIDADO" gives 0, which loads
    // every entity.
    if (!entity) {
        messenger.info(QString::fromUtf8(kAtencaoUpper), QString::fromUtf8(kSelecioneEntidade));
        return;
    }
    load(*entity);
    afterLoad(*entity, messenger);
}

bool ExtraRelations::setCode(int row, const QString &code)
{
    // The code is stored as given, with no check of its form.
    return m_table.setValue(row, QStringLiteral("BALCO_TCE"), code);
}

void ExtraRelations::markAll(bool mark)
{
    const int f = m_table.need(QStringLiteral("EXP_TCE"));
    const QString value = mark ? QStringLiteral("S") : QStringLiteral("N");
    // Walks all rowCount rows, not view() as DateRelations::alterarTodas does.
    for (int r = 0; r < m_table.rowCount(); ++r)
        m_table.setValue(r, f, value);
}

SaveResult ExtraRelations::writeChanges()
{
    WriteBack wb;
    // Both tables write back only BALCO_TCE and EXP_TCE; every other field is shown but never
    // saved.
    const std::vector<WriteBack::Column> written {
        {QStringLiteral("BALCO_TCE"), QStringLiteral("BALCO_TCE")},
        {QStringLiteral("EXP_TCE"), QStringLiteral("EXP_TCE")}};
    wb.written = written;
    if (m_mode == Mode::DespesaExtra) {
        // An expenditure appropriation is found by every DESDIS value it was loaded with.
        wb.table = QStringLiteral("DESDIS");
        // All six loaded DESDIS values form the key, including the two being written. If another
        // user changes any of them after the load, the update finds no row and the save fails.
        for (const char *name : {"BALCO_TCE", "FICHA", "CODLO", "BALCO", "EMPRESA", "EXP_TCE"})
            wb.keys.push_back({QString::fromLatin1(name), QString::fromLatin1(name)});
        return saveChanges(
            m_connection, m_table, wb,
            [this](int r) { return fichaLabel(m_table, r, QStringLiteral("CODLO")); },
            saveLockTimeout());
    }
    wb.table = QStringLiteral("RECDIS");
    // RECDIS rows are found by their loaded FICHA alone; no other column is compared.
    wb.keys = {{QStringLiteral("FICHA"), QStringLiteral("FICHA")}};
    return saveChanges(
        m_connection, m_table, wb,
        [this](int r) { return fichaLabel(m_table, r, QStringLiteral("CODRE")); },
        saveLockTimeout());
}

bool ExtraRelations::salvar(Messenger &messenger)
{
    return reportSave(writeChanges(), QString::fromUtf8(kInformacoesSalvas), messenger);
}

} // namespace mirax::mapping
