#pragma once
// A complete demo installation of the host product for one municipality and one exercise:
// Orbe.ini, the exercise's database with the accounting schema and a year of books, the
// module's MIRAXPARAM.ini and the table-definition folder. The same seed gives the same
// books; the scale multiplies the volume of movements (scale 100 is a large city, about a
// million journal lines).

#include <QString>

#include <functional>
#include <stdexcept>

namespace mirax::db {

struct DemoOptions
{
    int year = 2008;
    int scale = 1;
    quint64 seed = 1;
    // Index statistics computed at the end, as a maintained database has them; without them
    // every index keeps the selectivity it was created with.
    bool statistics = true;
    // Bank and cash accounts (DESCON rows): 0 keeps the demo's own 18; more spreads the same
    // movements over that many accounts (each entity's bank accounts take turns).
    int bankAccounts = 0;
};

struct DemoResult
{
    QString orbeIni; // DIR/Orbe.ini
    QString database; // DIR/ARQ<year>/ORBE<year>.FDB
    QString settingsIni; // DIR/ARQ<year>/MIRAXPARAM.ini
    qint64 journalLines = 0;
    qint64 commitments = 0;
};

// Thrown when the folder already holds an installation (or is not usable as one).
class DemoRefused : public std::runtime_error
{
public:
    explicit DemoRefused(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// True when dir already holds an Orbe.ini or an exercise folder ARQ<year> with a database.
bool holdsInstallation(const QString &dir);

// Creates the installation in dir (created when missing). Throws DemoRefused when dir holds an
// installation, DbError on database errors and std::runtime_error on file errors. progress,
// when given, receives short texts about what is being written.
DemoResult createDemoInstallation(const QString &dir, const DemoOptions &options,
    const std::function<void(const QString &)> &progress = {});

} // namespace mirax::db
