#pragma once
// The text operations every SAGRES field is made of. Pure functions; the decimal separator is
// always a comma.

#include <QDate>
#include <QString>

namespace mirax {

QString TiraAcento(const QString &text);
QString ZeroEsquerda(const QString &text, int width);
QString TiraEnter(const QString &text);
QString LimpaTexto(const QString &text);
QString FormataNumero(const QString &text, int width);
QString FormataValor(const QString &text, int width);
QString CompletaEspaco(int width, const QString &text);
QString FormataData(const QDate &date); // an invalid QDate counts as the zero date
bool DataValida(const QDate &date); // false for the zero date 30/12/1899 and invalid dates
QString FormataDecimal(int decimals, double amount);
double Arredonda(int decimals, double amount);
QString TiraPonto(const QString &text);
QString SoNumeros(const QString &text);

} // namespace mirax
