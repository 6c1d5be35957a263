/*
 * Turns a row's raw values into the fixed-width texts and one-character codes of the export
 * records. Amounts go through FormataDecimal, and codes go through FormataNumero's cleaning and
 * zero-filling. Every result with a width is cut or blank-padded to it by CompletaEspaco, so each
 * column keeps its position.
 */
#include "export/derived_codes.h"

#include "export/field_format.h"

namespace mirax::sagres {

namespace {

const QString nadaInformado = QStringLiteral("NADA INFORMADO");
constexpr int descriptionWidth = 255;

} // namespace

// -12.5 gives "-12,50", and FormataNumero's cleaning drops the hyphen and zero-fills it, so width
// 16 gives "0000000000012,50".
QString amountField(double value, int width)
{
    return CompletaEspaco(width, FormataNumero(FormataDecimal(2, value), width));
}

QString signedAmountField(double value, int width)
{
    // FormataValor keeps one place for the minus and zero-fills the rest, so -12.5 gives
    // "-000000000012,50" at width 16.
    return CompletaEspaco(width, FormataValor(FormataDecimal(2, value), width));
}

bool amountIsZero(double value)
{
    // Compares after the same two-decimal rounding the fields use, so 0.004 and -0.004 both count
    // as zero.
    return Arredonda(2, value) == 0.0;
}

QString codeField(const QString &text, int width)
{
    return CompletaEspaco(width, FormataNumero(text, width));
}

QString yearOf(const QDate &date)
{
    return CompletaEspaco(4, QString::number(date.isValid() ? date.year() : 1899));
}

QString commitmentKind(const QString &tpem, bool carriedOver)
{
    // The comparisons are exact and case-sensitive, and "EX" counts only when carriedOver is set.
    if (tpem == u"OR" || tpem == u"AD" || (carriedOver && tpem == u"EX"))
        return QStringLiteral("1");
    if (tpem == u"ES" || tpem == u"RD")
        return QStringLiteral("2");
    if (tpem == u"GL")
        return QStringLiteral("3");
    return QString();
}

QString expenseClass(const QString &grupo, const QString &elemento)
{
    // The group wins over the element: group "1" with element "30" gives "6", not "3".
    if (grupo == u"1")
        return QStringLiteral("6");
    if (elemento == u"35" || elemento == u"36" || elemento == u"39")
        return QStringLiteral("1");
    if (elemento == u"30" || elemento == u"52")
        return QStringLiteral("3");
    if (elemento == u"51")
        return QStringLiteral("4");
    return QStringLiteral("7");
}

QString retentionKind(const QString &codre)
{
    // Only the first seven characters count, so the dotted form matters: "1113.05.01" gives "1",
    // while an undotted "111305" gives "5".
    const QString head = codre.left(7);
    if (head == u"1113.05")
        return QStringLiteral("1");
    if (head == u"1112.04")
        return QStringLiteral("2");
    if (head == u"1210.29")
        return QStringLiteral("4");
    return QStringLiteral("5");
}

QString invoiceFields(const QString &nrnota, bool withState)
{
    // Any digit marks a number. "NF 123" gives flag "1" and the trimmed text, while "ABC" gives
    // "9" and blanks; the parts always add up to 1+20+5+2 = 28 characters.
    const bool hasNumber = !SoNumeros(nrnota).isEmpty();
    QString out;
    out += hasNumber ? QStringLiteral("1") : QStringLiteral("9");
    out += CompletaEspaco(20, hasNumber ? nrnota.trimmed() : QString());
    out += CompletaEspaco(5, QString());
    out += CompletaEspaco(2, hasNumber && withState ? QStringLiteral("PI") : QString());
    return out;
}

std::pair<QString, QString> commitmentDescription(const QString &produ)
{
    // Line breaks go first, so the words of two lines meet; then the text is cleaned.
    const QString d = LimpaTexto(TiraEnter(produ));
    QString first = d.left(descriptionWidth);
    if (first.isEmpty())
        first = nadaInformado;
    QString second
        = d.size() > descriptionWidth ? d.mid(descriptionWidth, descriptionWidth) : QString();
    if (second.isEmpty())
        second = nadaInformado;
    return {first, second};
}

QString reversalDescription(const QString &produ)
{
    if (produ.isEmpty())
        return QStringLiteral("NAO INFORMADO");
    return TiraEnter(produ);
}

QString creditorDocument(const QString &insmf, const QString &codif)
{
    // A document of blanks or hyphens only cleans to empty and falls back to the cleaned creditor
    // code.
    if (!LimpaTexto(insmf).isEmpty())
        return codeField(insmf, 14);
    return codeField(LimpaTexto(codif), 14);
}

QString instalment(bool isNull, const QString &numsub)
{
    return isNull ? QStringLiteral("1") : numsub;
}

QString revenueKind(double amount, const QString &codre)
{
    // The leading-9 test looks at the digits alone and overrides the amount. Otherwise a zero
    // amount gives "2".
    if (SoNumeros(codre).startsWith(QLatin1Char('9')))
        return QStringLiteral("3");
    return amount > 0 ? QStringLiteral("1") : QStringLiteral("2");
}

QString movementKind(double amount)
{
    return amount > 0 ? QStringLiteral("1") : QStringLiteral("2");
}

QString transferReceivedKind(const QString &balcoPrefix)
{
    return balcoPrefix == u"3236" ? QStringLiteral("7") : QStringLiteral("1");
}

QString transferGrantedKind(const QString &balco)
{
    return balco == u"3236" ? QStringLiteral("7") : QStringLiteral("1");
}

QString transferringEntity(const QString &enteTrans)
{
    return CompletaEspaco(6, FormataNumero(enteTrans, 6));
}

QString accountIdentifier(const QString &balco, qint64 empresa)
{
    QString entity = QString::number(empresa < 0 ? -empresa : empresa);
    // Entity 3 with ledger "1111" gives "111103", which codeField zero-fills to "00000000111103".
    entity = ZeroEsquerda(entity, 2);
    if (empresa < 0)
        entity.prepend(QLatin1Char('-'));
    return codeField(balco + entity, 14);
}

QString reconciliationLineKind(qint64 grupo)
{
    // The codes do not follow the group order: 2 gives "5", 3 gives "3" and 4 gives "4". The blank
    // keeps the one-character field filled.
    switch (grupo) {
    case 0:
        return QStringLiteral("1");
    case 1:
        return QStringLiteral("2");
    case 2:
        return QStringLiteral("5");
    case 3:
        return QStringLiteral("3");
    case 4:
        return QStringLiteral("4");
    default:
        return QStringLiteral(" ");
    }
}

QString reconciliationDate(const QDate &dtlan, const QDate &periodEnd)
{
    // DataValida also rejects the 30/12/1899 zero date and years outside 1 to 9999.
    return FormataData(DataValida(dtlan) ? dtlan : periodEnd);
}

QString journalEntryKind(qint64 ie)
{
    if (ie < 4)
        return QStringLiteral("1");
    if (ie <= 32)
        return QStringLiteral("2");
    return QStringLiteral("3");
}

QString journalEntryNumber(int month, qint64 imp)
{
    const QString mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    // Month 3 and entry 12 give "03" + "000012". FormataNumero does not cut an entry over six
    // digits, so CompletaEspaco drops its tail: 1234567 gives "03123456".
    return CompletaEspaco(8, FormataNumero(mm, 2) + FormataNumero(QString::number(imp), 6));
}

QString personKind(const QString &insmf)
{
    return insmf.size() == 14 ? QStringLiteral("1") : QStringLiteral("2");
}

} // namespace mirax::sagres
