#pragma once
// The arguments of a mirax8-cli command, read by QCommandLineParser::parse(): a refusal is
// told in Portuguese, in the words every command uses, and never ends the program (the caller
// exits 2). process() would print Qt's English text and exit 1.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

namespace mirax {

class CommandLine
{
public:
    // "--help" and "-h" are always known.
    explicit CommandLine(const QList<QCommandLineOption> &options);

    // Parses the arguments after the command's name. Returns the refusal ("Argumento
    // inesperado: --x", "--x precisa de um valor", "--x não leva valor", or, with
    // `maxPositional` >= 0, "Argumento inesperado: X" for a positional argument beyond that
    // many); empty when the arguments are accepted.
    QString parse(const QStringList &args, int maxPositional = -1);

    bool help() const { return m_parser.isSet(QStringLiteral("help")); }
    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    QString value(const QString &name) const { return m_parser.value(name); }
    QStringList positional() const { return m_parser.positionalArguments(); }

private:
    QString failure(const QStringList &args) const;

    QList<QCommandLineOption> m_options;
    QCommandLineParser m_parser;
};

} // namespace mirax
