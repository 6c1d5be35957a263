/*
 * Builds what the main window shows without needing a widget. This covers the caption, taken from
 * the executable's last-write time and the program version, and the entity items and lookups read
 * from TABEMPRESA. It also covers the path and messages of the external duplicate-supplier tool
 * and fixed message texts. The database functions begin a transaction, read every row, commit, and
 * only then turn the rows into strings. VersaoPrograma prefers the Windows version resource and
 * otherwise pads MIRAX_VERSION to four numbers.
 */
#include "app/main_window_state.h"

#include "platform/process.h"

#include <QDir>
#include <QFileInfo>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

namespace mirax {

QString VersaoPrograma()
{
#ifdef _WIN32
    // The file version of the running program's version resource (made from the project's
    // version at build time); a program built without one (a test program) falls through.
    wchar_t path[32768];
    // A null module gives the running executable. A length equal to the buffer size means a
    // cut-short path, so size stays 0 and the resource is not read.
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    DWORD ignored = 0;
    const DWORD size
        = length > 0 && length < std::size(path) ? GetFileVersionInfoSizeW(path, &ignored) : 0;
    std::vector<char> data(size);
    VS_FIXEDFILEINFO *info = nullptr;
    UINT infoSize = 0;
    // The "\\" query gives the fixed version block; infoSize must cover the whole struct before
    // its fields are read. The high and low words of MS and LS give the four numbers in order.
    if (size > 0 && GetFileVersionInfoW(path, 0, size, data.data())
        && VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&info), &infoSize) && info
        && infoSize >= sizeof *info)
        return QStringLiteral("%1.%2.%3.%4")
            .arg(HIWORD(info->dwFileVersionMS))
            .arg(LOWORD(info->dwFileVersionMS))
            .arg(HIWORD(info->dwFileVersionLS))
            .arg(LOWORD(info->dwFileVersionLS));
#endif
    QStringList parts = QStringLiteral(MIRAX_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

QString defaultMainWindowCaption()
{
    return QStringLiteral("Tribunal de Contas do Estado do Piauí");
}

QString mainWindowCaption(const QString &executablePath)
{
    const QFileInfo exe(executablePath);
    // An empty path, a missing file or a folder all fall back to the default caption.
    if (executablePath.isEmpty() || !exe.isFile())
        return defaultMainWindowCaption();
    // Short date "dd/mm/yyyy" and the long time of the Brazilian settings.
    const QString stamp = exe.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return QStringLiteral("ORBE 8.0 - MODULO TCE-PI - Atualizado dia ") + stamp
        + QStringLiteral("   ") + QStringLiteral("Versão : ") + VersaoPrograma();
}

QString entityBoxItem(const QString &empresa, const QString &nome)
{
    // The trimmed code is padded with zeros on the left to two characters: " 5" gives "05"; a
    // longer code such as "123" stays whole.
    return empresa.trimmed().rightJustified(2, QLatin1Char('0')) + QStringLiteral(" - ") + nome;
}

QStringList entityBoxItems(db::Connection &connection)
{
    // The consolidated item always comes first, even when the table is empty.
    QStringList items {QStringLiteral("00 - CONSOLIDADO")};
    auto tx = connection.begin();
    const auto rows
        = tx.queryAll(QStringLiteral("select * from tabempresa order by empresa ascending"));
    // The commit comes before formatting, so the transaction stays open only for the read; the
    // rows are already in memory.
    tx.commit();
    for (const auto &row : rows)
        items << entityBoxItem(
            row.value(QStringLiteral("EMPRESA")).toString(), row.text(QStringLiteral("NOME")));
    return items;
}

std::vector<EntityRow> entitiesByName(db::Connection &connection)
{
    auto tx = connection.begin();
    const auto rows = tx.queryAll(QStringLiteral("select EMPRESA, NOME, CODAUDESP \n"
                                                 "from TABEMPRESA \n"
                                                 "order by NOME"));
    tx.commit();
    std::vector<EntityRow> out;
    out.reserve(rows.size());
    for (const auto &row : rows)
        out.push_back(
            {row.value(0).toString().trimmed(), row.text(1), row.value(2).toString().trimmed()});
    return out;
}

std::optional<EntityRow> findEntity(db::Transaction &tx, int empresa)
{
    // The code is bound to the "?" parameter; no row means no entity.
    const auto row = tx.queryOne(
        QStringLiteral("select EMPRESA, NOME, CODAUDESP from TABEMPRESA where EMPRESA = ?"),
        {empresa});
    if (!row)
        return std::nullopt;
    return EntityRow {
        row->value(0).toString().trimmed(), row->text(1), row->value(2).toString().trimmed()};
}

QString duplicateSupplierToolName()
{
    return platform::programFileName(QStringLiteral("VezAroviruvuz"));
}

QString duplicateSupplierToolPath(const QString &programFolder)
{
    // Backslashes become "/" first, and then one "/" is added unless the folder already ends in a
    // separator. For example, "C:\ORBE_8" becomes "C:/ORBE_8/" and then
    // "C:\ORBE_8\VezAroviruvuz.exe" on Windows.
    QString folder = QDir::fromNativeSeparators(programFolder);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))
        && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    // Started by the system as it writes paths ("C:\ORBE_8\VezAroviruvuz.exe" on Windows).
    return QDir::toNativeSeparators(folder + duplicateSupplierToolName());
}

QString duplicateSupplierToolMissingText(const QString &toolPath)
{
    const QFileInfo tool(toolPath);
    // "\r" breaks the lines. absolutePath names the folder even when toolPath is relative.
    return QStringLiteral("O arquivo Necessário para Execução do Programa não foi Localizado\r\r")
        + QStringLiteral("Programa: ") + tool.fileName() + QStringLiteral("\r")
        + QStringLiteral("Procurado na pasta: ") + QDir::toNativeSeparators(tool.absolutePath())
        + QStringLiteral("\r\rCopie o programa para essa pasta e tente novamente.");
}

QString duplicateSupplierToolFailedText()
{
    return QStringLiteral("Houve Algum Problema Com o \"Acerta Cadastros Duplicados\" !\r\r"
                          "               Favor Verificar !!!               ");
}

bool ExecutaPrograma(const QString &program, const QStringList &arguments)
{
    return platform::startDetached(program, arguments);
}

QString missingDespesaExtraText()
{
    return QStringLiteral("Antes de Relacionar as Despesa-Extra Orçamentárias\"\r"
                          "Informe a Despesa Usada para Transferência da Câmara\r\r"
                          "Para isso Utilize o Menu:\r"
                          "   >Parâmetros de Configuração\r"
                          "   >    >Parâmetros de Transferência (SAGRES)");
}

QString missingManagingUnitText()
{
    return QStringLiteral("Antes de Gerar os Arquivos Certifique-se que os Relacionamentos da "
                          "\"Unidade Gestora\"\r"
                          "Estão Corretos e de Acordo Com os Códigos do S A G R E S!\r\r"
                          "Para isso Utilize o Menu:\r"
                          "   >Relacionamento das Tabelas\r"
                          "   >    >Relacionamento das Entidades Contábeis (ORBE - SAGRES)");
}

QString missingReceitaExtraText()
{
    return QStringLiteral("Antes de Relacionar as Receitas-Extra Orçamentárias\"\r"
                          "Informe a Receita Usada para Transferência da Câmara\r\r"
                          "Para isso Utilize o Menu:\r"
                          "   >Parâmetros de Configuração\r"
                          "   >    >Parâmetros de Transferência (SAGRES)");
}

} // namespace mirax

namespace mirax {
QString withTrailingSeparator(const QString &folder)
{
    // The folder dialog answers with "/" on every system; the field shows the folder as the
    // user's system writes it ("C:\SAGRES\" on Windows).
    const QString shown = QDir::toNativeSeparators(folder);
    // An empty folder stays empty rather than becoming a lone separator.
    if (shown.isEmpty())
        return shown;
    const QChar sep = QDir::separator();
    // A folder already ending in either separator comes back unchanged, so the separator is never
    // doubled. For example, "C:/SAGRES" becomes "C:\SAGRES\" on Windows.
    if (shown.endsWith(sep) || shown.endsWith(QLatin1Char('/')))
        return shown;
    return shown + sep;
}
} // namespace mirax
