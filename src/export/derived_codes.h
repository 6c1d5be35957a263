#pragma once
// The small derived fields of the SAGRES files 14 to 42: one-character kinds, the invoice
// fields, amount and code fields, the account identifier and the journal entry number.
// Pure functions on the values a row holds, so every rule can be checked on its own.

#include <QDate>
#include <QString>

#include <utility>

namespace mirax::sagres {

// Amount field: the value with 2 decimals, zero-padded to width and cut to it. SAGRES wants it
// without its sign here: a negative value is written as its absolute value.
QString amountField(double value, int width = 16);
// Signed amount field: as amountField, but a negative value keeps its leading minus.
QString signedAmountField(double value, int width = 16);
// True when amountField would write nothing but zeros.
bool amountIsZero(double value);
// Code field: dots, hyphens and blanks removed, letters upper-cased, zero-padded on the left,
// cut to width.
QString codeField(const QString &text, int width);

// The 4-digit year of a date column (a missing date reads as 30/12/1899).
QString yearOf(const QDate &date);

// Commitment-kind digit from TPEM. Carried-over commitments (file 24) also count "EX" as an
// ordinary commitment. Any other kind gives the empty text (the layout pads it to a blank).
QString commitmentKind(const QString &tpem, bool carriedOver = false);
// Expense-class digit from the economic classification's group and element.
QString expenseClass(const QString &grupo, const QString &elemento);
// Retention-kind digit from the revenue code of the retention's revenue appropriation.
QString retentionKind(const QString &codre);

// The four invoice fields that end the payment records (28 characters): flag, number, five
// blanks, state. withState is false for carried-over payments, which never write "PI".
QString invoiceFields(const QString &nrnota, bool withState = true);

// The two description fields of file 14 (255 characters each, not yet padded): the
// description cut in two, "NADA INFORMADO" where a half is empty.
std::pair<QString, QString> commitmentDescription(const QString &produ);
// The description of a reversal or cancellation: its lines joined, "NAO INFORMADO" when empty.
QString reversalDescription(const QString &produ);
// Creditor document of file 14 and supplier document of file 42: the document when it holds
// something after cleaning, otherwise the creditor code, as a 14-character code field.
QString creditorDocument(const QString &insmf, const QString &codif);

// File 18: the instalment is the sub-commitment number as text; no sub-commitment at all
// (NULL) counts as the first instalment.
QString instalment(bool isNull, const QString &numsub);

// File 19: "1" for a positive amount, "2" otherwise; revenue codes starting with 9 are "3".
QString revenueKind(double amount, const QString &codre);
// Files 20 and 21: "1" for a positive sum, "2" otherwise.
QString movementKind(double amount);
// File 22: the four-character ledger prefix "3236" is a transfer of kind "7".
QString transferReceivedKind(const QString &balcoPrefix);
// File 23: only the ledger account "3236" itself gives "7".
QString transferGrantedKind(const QString &balco);
// The transferring entity's 6-character field of files 22 and 23.
QString transferringEntity(const QString &enteTrans);

// Account identifier of files 20, 21 and 32: ledger account followed by the entity with at
// least two digits, as a 14-character code field.
QString accountIdentifier(const QString &balco, qint64 empresa);

// File 28: the line kind of a reconciliation line's group (0..4), a blank otherwise.
QString reconciliationLineKind(qint64 grupo);
// File 28: the line's date, or the last day of the period (31/01/2008 gives "31012008") for a
// line without a valid date.
QString reconciliationDate(const QDate &dtlan, const QDate &periodEnd);
// File 31: the entry kind from IE.
QString journalEntryKind(qint64 ie);
// Files 31 and 32: period month and entry number, "03000012".
QString journalEntryNumber(int month, qint64 imp);

// File 42: "1" for a document stored with exactly 14 characters (a CPF written with its
// punctuation), "2" otherwise.
QString personKind(const QString &insmf);

} // namespace mirax::sagres
