#include "base/command_line.h"

namespace mirax {

CommandLine::CommandLine(const QList<QCommandLineOption> &options)
    : m_options(options)
{
    m_options.prepend(
        QCommandLineOption(QStringList {QStringLiteral("h"), QStringLiteral("help")}));
    // "-month" reads as "--month", as the annex command always took it.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOptions(m_options);
}

QString CommandLine::parse(const QStringList &args, int maxPositional)
{
    // The parser takes the program's name first.
    if (!m_parser.parse(QStringList {QStringLiteral("mirax8-cli")} + args))
        return failure(args);
    const QStringList rest = m_parser.positionalArguments();
    if (maxPositional >= 0 && rest.size() > maxPositional && !help())
        return QStringLiteral("Argumento inesperado: %1").arg(rest.at(maxPositional));
    return {};
}

// The parser stops at the first argument it cannot take; its own text is English (or whatever
// Qt's translation says), so the argument is found again here and named as the user typed it.
QString CommandLine::failure(const QStringList &args) const
{
    const QStringList unknown = m_parser.unknownOptionNames();
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--"))
            break;
        if (arg.size() < 2 || !arg.startsWith(QLatin1Char('-')))
            continue;
        const int dashes = arg.startsWith(QLatin1String("--")) ? 2 : 1;
        const int equals = arg.indexOf(QLatin1Char('='));
        const QString typed = equals < 0 ? arg : arg.left(equals);
        const QString name = typed.mid(dashes);
        if (unknown.contains(name))
            return QStringLiteral("Argumento inesperado: %1").arg(typed);
        const auto option = std::find_if(m_options.begin(), m_options.end(),
            [&name](const QCommandLineOption &o) { return o.names().contains(name); });
        if (option == m_options.end())
            continue;
        const bool takesValue = !option->valueName().isEmpty();
        if (!takesValue && equals >= 0)
            return QStringLiteral("%1 não leva valor").arg(typed);
        if (takesValue && equals < 0) {
            if (i + 1 >= args.size())
                return QStringLiteral("%1 precisa de um valor").arg(typed);
            ++i; // the value, whatever it looks like
        }
    }
    return QStringLiteral("Argumentos inválidos: %1").arg(m_parser.errorText());
}

} // namespace mirax
