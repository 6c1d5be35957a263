#pragma once
// The data-fix utility, free of widgets: sets the registry date DT_INSERIR of one action,
// budget unit or program to the first day of a chosen month, so that the SAGRES run of that
// month sends the row (again), and the searchable lists its lookup window shows.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace mirax::db {
class Connection;
}

namespace mirax {
class Messenger;
}

namespace mirax::tools {

enum class FixSection { Acao, Unidade, Programa };

struct FixSectionInfo
{
    QString table; // TABPROJATIV, TABUNIDADE, TABPROGRAMA
    QString keyColumn; // PROJATIV, CODLO, PROGRAMA
    int keyLength = 0; // the key column's length
    QString checkSql; // the check query, code bound
    QString updateSql; // the update, date and code bound
    QString emptyCode; // "Digite uma Ação Antes de Executar ..."
    QString notFound; // "Ação Não Encontrada, Verifique a Existencia dessa Conta"
    QString campo; // search prefix of the lookup, ending before the bound pattern
    QString filtro; // base statement of the lookup
    QString lookupColumn; // the column copied on OK
};
const FixSectionInfo &fixSectionInfo(FixSection section);

inline const char *const kSelecioneReferencia = "Selecione um Referência Antes de Executar ...";
inline const char *const kOperacaoEfetuada = "Operação Efetuada Com Sucesso!";
inline const char *const kOperacaoCancelada = "Ocorreram Alguns Erros, Operação Cancelada";

// The items of the reference boxes: "01.yyyy" to "12.yyyy" for the exercises 2007 to 2010,
// nothing for any other.
QStringList referenceItems(const QString &exercise);

// A reference "m.yyyy" or "mm.yyyy" with a month from 1 to 12: the first day of that month.
std::optional<QDate> referenceDate(const QString &reference);

// The exercise of the open database (column MEXER of the client record); empty when none.
QString exerciseOf(db::Connection &connection);

enum class FixOutcome { NoReference, NoCode, Cancelled, NotFound, Done };

// "Executar" of a section: the checks in their order, the update, and the message of the
// outcome through the messenger.
FixOutcome executarAcerto(db::Connection &connection, FixSection section, const QString &code,
    const QString &reference, Messenger &messenger);

// Rows of a lookup, every column of the statement with its name.
struct ConsultaRows
{
    QStringList columns;
    std::vector<std::vector<QVariant>> rows; // NULL as an invalid QVariant
    int columnIndex(const QString &name) const; // without regard to case; -1 when absent
};

// The search text as the lookup puts it into its pattern: only the letters a to z upper-cased.
QString upperAscii(const QString &text);

// The lookup's rows: filtro alone for an empty search, otherwise filtro + campo + the bound
// pattern "%" + search in upper case + "%".
ConsultaRows runConsulta(
    db::Connection &connection, const QString &filtro, const QString &campo, const QString &search);

} // namespace mirax::tools
