/*
 * Checks SAGRES files on disk. checkFile reads a whole file and splits it into CR LF terminated
 * records, or takes it as one record when the layout has no line end. Each record's width, its
 * bytes and its leading "000000" are checked, and the check stops at the first fault. checkFolder
 * first tidies the folder under its lock, reporting interrupted publishes and odd entries. It then
 * groups the SAGRES files by the prefix layoutOfFileName finds and checks every layout's file for
 * each prefix, or for the requested prefix alone. It writes one report line per file and clears ok
 * on any fault.
 */
#include "export/sagres_check.h"

#include "export/sagres_publish.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>

#include <map>
#include <stdexcept>

namespace mirax::sagres {

namespace {

// Bytes a SAGRES record may not hold: control bytes, DEL, and the five bytes Windows-1252
// leaves undefined.
bool forbidden(unsigned char b)
{
    // CR and LF are below 0x20, so a stray one inside a record is a fault; checkFile strips the CR
    // LF separators before calling this.
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// Returns an empty string when the record passes. The checks run in the order width, bytes, then
// prefix, so only the first fault is named: with a width of 120, a record of 119 bytes gives
// "registro 3: largura 119, esperada 120".
QString recordFault(int index, const QByteArray &record, const RecordLayout &layout)
{
    if (record.size() != layout.width)
        return QStringLiteral("registro %1: largura %2, esperada %3")
            .arg(index)
            .arg(record.size())
            .arg(layout.width);
    for (qsizetype i = 0; i < record.size(); ++i) {
        const auto b = static_cast<unsigned char>(record[i]);
        // The position is 1-based and the byte is two hex digits, so a tab at index 4 reads "byte
        // 0x09 na posição 5".
        if (forbidden(b))
            return QStringLiteral("registro %1: byte 0x%2 na posição %3")
                .arg(index)
                .arg(b, 2, 16, QLatin1Char('0'))
                .arg(i + 1);
    }
    if (!record.startsWith("000000"))
        return QStringLiteral("registro %1: não começa com 000000").arg(index);
    return {};
}

} // namespace

FileCheck checkFile(const QString &path, const RecordLayout &layout)
{
    FileCheck c;
    // A FIFO or a device would keep the check waiting (or reading) for ever.
    if (!platform::isRegularFile(path)) {
        c.fault = QStringLiteral("não é um arquivo comum");
        return c;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        c.fault = QStringLiteral("não pode ser lido: %1").arg(file.errorString());
        return c;
    }
    const QByteArray data = file.readAll();
    // Here the whole file is the record, and an empty file passes with zero records.
    if (layout.lineEnd == LineEnd::None) {
        // One record and nothing after it, or an empty file.
        if (!data.isEmpty()) {
            c.records = 1;
            c.fault = recordFault(1, data, layout);
        }
        c.ok = c.fault.isEmpty();
        return c;
    }
    // Each record runs up to the next CR LF. Data "AAA\r\nBB" checks record 1, then stops with
    // "registro 2: sem CR LF no fim (2 bytes)". An empty file gives zero records and ok.
    qsizetype at = 0;
    while (at < data.size()) {
        ++c.records;
        const qsizetype end = data.indexOf("\r\n", at);
        if (end < 0) {
            c.fault = QStringLiteral("registro %1: sem CR LF no fim (%2 bytes)")
                          .arg(c.records)
                          .arg(data.size() - at);
            return c;
        }
        c.fault = recordFault(c.records, data.mid(at, end - at), layout);
        if (!c.fault.isEmpty())
            return c;
        at = end + 2;
    }
    c.ok = true;
    return c;
}

FolderCheck checkFolder(const QString &folderPath, const QString &prefix)
{
    FolderCheck result;
    // Lets folder + name form a path further down.
    const QString folder
        = folderPath.endsWith(QLatin1Char('/')) ? folderPath : folderPath + QLatin1Char('/');
    if (!QFileInfo(folder).isDir()) {
        result.ok = false;
        result.lines << QStringLiteral("%1: pasta não encontrada").arg(folderPath);
        return result;
    }
    {
        // The lock lives only in this block, so it covers the tidy step and not the checks that
        // follow.
        FolderLock lock(folder);
        // A failed tidy becomes a report line, and the files are still checked.
        try {
            const TidyResult tidy = tidyOutputFolder(folder);
            for (const QString &p : tidy.finishedPublishes) {
                result.ok = false;
                result.lines
                    << QStringLiteral("%1: publicação interrompida, concluída agora").arg(p);
            }
            for (const QString &name : tidy.strangeEntries) {
                result.ok = false;
                result.lines << name
                        + QStringLiteral(": tem o nome do arquivo de controle da publicação, "
                                         "mas não é um arquivo; remova-o ou renomeie-o");
            }
        } catch (const std::exception &e) {
            result.ok = false;
            result.lines << QString::fromUtf8(e.what());
        }
    }

    // The map keeps the prefixes sorted, so the report comes out in prefix order.
    std::map<QString, int> prefixes; // prefix -> files found
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QString p;
        if (layoutOfFileName(name, &p))
            ++prefixes[p];
    }
    // With a requested prefix, every other prefix found is dropped, and only this one is checked.
    if (!prefix.isEmpty()) {
        const bool found = prefixes.count(prefix) > 0;
        prefixes.clear();
        if (found)
            prefixes[prefix] = 1;
        else {
            result.ok = false;
            result.lines << QStringLiteral("%1: nenhum arquivo com este prefixo").arg(prefix);
        }
    } else if (prefixes.empty()) {
        result.ok = false;
        result.lines << QStringLiteral("%1: nenhum arquivo do SAGRES").arg(folderPath);
    }
    // Each prefix must have one file per layout, named prefix + fileName. A missing file is
    // reported, and its siblings are still checked.
    for (const auto &[p, count] : prefixes) {
        for (const RecordLayout &layout : recordLayouts()) {
            const QString name = p + layout.fileName;
            const QString path = folder + name;
            if (!QFileInfo::exists(path)) {
                result.ok = false;
                result.lines << name + QStringLiteral(": ausente");
                continue;
            }
            const FileCheck c = checkFile(path, layout);
            if (!c.ok) {
                result.ok = false;
                result.lines << name + QStringLiteral(": ") + c.fault;
            } else {
                // One record reads "ok, 1 registro"; three read "ok, 3 registros".
                result.lines << name
                        + (c.records == 0 ? QStringLiteral(": ok, vazio")
                                          : QStringLiteral(": ok, %1 registro%2")
                                                .arg(c.records)
                                                .arg(c.records == 1 ? "" : "s"));
            }
        }
    }
    return result;
}

} // namespace mirax::sagres
