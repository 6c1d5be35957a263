#pragma once
// The registers of the demo municipality: its organs, fund links, chart of accounts, budget
// units with their programmes and actions, revenue codes, bank accounts and the names its
// suppliers are drawn from. Fixed data, kept apart from the generator that writes the year's
// books over it.

#include <QString>

#include <tuple>
#include <utility>
#include <vector>

namespace mirax::db {

// TABORGAO: power, organ, name.
std::vector<std::tuple<QString, QString, QString>> demoOrgans();
// VINGRUPO: group, name.
std::vector<std::pair<QString, QString>> demoFundGroups();
// VINCODIGO: group, code, name, SAGRES fund source (empty: none).
std::vector<std::tuple<QString, QString, QString, QString>> demoFundCodes();

// CONPLA and, where it has a function, CONPLA_FUNCAO.
struct DemoPlanAccount
{
    QString balco, titco, dc, funcao, funcionamento;
};
std::vector<DemoPlanAccount> demoChartOfAccounts();

// A budget unit and the lines of its budget: one appropriation per element of each line.
struct DemoUnit
{
    QString codlo;
    QString name;
    int empresa;
    struct Line
    {
        QString funcao, subfuncao, programa, projativ, tipo, vingrupo, vincodigo;
        std::vector<QString> elements;
    };
    std::vector<Line> lines;
};
std::vector<DemoUnit> demoBudgetUnits();

// TABPROGRAMA and TABPROJATIV: code, name.
std::vector<std::pair<QString, QString>> demoProgrammes();
std::vector<std::pair<QString, QString>> demoActions();

// RECTAB: revenue code, name.
std::vector<std::pair<QString, QString>> demoRevenueCodes();

// The demo's own bank and cash accounts (opening balance in reais).
struct DemoBankAccount
{
    int emp;
    QString banco, agencia, recur, balco, tipo, vg, vc;
    qint64 saldo;
};
std::vector<DemoBankAccount> demoBankAccounts();

// The pools supplier names are drawn from: a person's first and last names, a firm's name.
struct DemoNames
{
    std::vector<QString> first, last, firms;
};
DemoNames demoSupplierNames();

} // namespace mirax::db
