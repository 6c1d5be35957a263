#pragma once
// One SAGRES record, composed field by field.
//
// SAGRES counts widths in bytes of the Windows-1252 file, so every field is
// 1. cleaned of control characters: any CR, LF, NUL, TAB or other byte below 0x20, and DEL,
//    left in the text becomes a blank (a record must stay one line of plain text whatever the
//    accounting product let the user type),
// 2. encoded to Windows-1252, one "?" for each character the code page lacks,
// 3. cut to its width or padded with blanks (the rule of CompletaEspaco, applied to the bytes).
// The text a writer passes is already prepared by the field operation its layout names
// (LimpaTexto, FormataNumero, ...); the record only fixes the width.
//
// A record is built whole in memory and handed to FileContext::writeRecord(), which adds the
// line end; a file on disk therefore only ever holds complete records.

#include <QByteArray>
#include <QString>

namespace mirax::sagres {

// The constant that starts (and mostly ends) every record.
inline const QString &filler()
{
    static const QString f = QStringLiteral("000000");
    return f;
}

class Record
{
public:
    Record() = default;

    // Appends one field of exactly `width` bytes (nothing for a width of 0 or less).
    Record &field(int width, const QString &text);
    // Appends the 6-byte filler "000000".
    Record &filler() { return field(6, sagres::filler()); }

    const QByteArray &bytes() const { return m_bytes; }
    int width() const { return int(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace mirax::sagres
