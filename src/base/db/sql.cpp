/*
 * Builds Sql statements by appending text and values in step, and passes them to Transaction's
 * runners. add, bind and like keep the "?" in m_text in the same order as the values in m_params.
 * arg splices another statement into a "%n" slot and moves its values to the matching place.
 * Transaction's Sql overloads pass text() and params() to the runners that take a string and
 * values.
 */
#include "base/db/sql.h"

#include "base/db/sql_like.h"

namespace mirax::db {

Sql::Sql(const QString &text, std::initializer_list<Param> values)
{
    add(text, values);
}

Sql::Sql(const QString &text, const std::vector<Param> &values)
{
    add(text, values);
}

Sql &Sql::add(const QString &text, std::initializer_list<Param> values)
{
    return add(text, std::vector<Param>(values));
}

Sql &Sql::add(const QString &text, const std::vector<Param> &values)
{
    m_text += text;
    // Values are appended in call order. Nothing here counts the "?" in text against the number of
    // values.
    m_params.insert(m_params.end(), values.begin(), values.end());
    return *this;
}

Sql &Sql::add(const Sql &other)
{
    m_text += other.m_text;
    m_params.insert(m_params.end(), other.m_params.begin(), other.m_params.end());
    return *this;
}

Sql &Sql::bind(const QString &before, const Param &value, const QString &after)
{
    m_text += before + QLatin1Char('?') + after;
    m_params.push_back(value);
    return *this;
}

Sql &Sql::like(
    const QString &before, const QString &pattern, qsizetype minWidth, const QString &after)
{
    m_text += before + likeParameter(pattern, minWidth) + after;
    // The pattern itself is bound as the value; likeParameter only sizes the cast around the "?".
    m_params.emplace_back(pattern);
    return *this;
}

Sql &Sql::arg(const Sql &piece)
{
    const auto markerAt = [&](qsizetype i) {
        // A marker is "%" followed by a single digit from 1 to 9 that is not followed by another
        // digit. "%1" counts; "%0" and "%12" do not.
        return m_text[i] == QLatin1Char('%') && i + 1 < m_text.size() && m_text[i + 1].isDigit()
            && m_text[i + 1] != QLatin1Char('0')
            && (i + 2 >= m_text.size() || !m_text[i + 2].isDigit());
    };
    QChar lowest;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        // The first pass finds the lowest marker digit. Digits compare as characters, so "1" <
        // "2". When the text has no marker, the statement is left unchanged.
        if (markerAt(i) && (lowest.isNull() || m_text[i + 1] < lowest))
            lowest = m_text[i + 1];
    }
    if (lowest.isNull())
        return *this;
    QString text;
    std::vector<Param> params;
    auto value = m_params.begin();
    // Example: text "A = ? AND %1 AND B = ?" with values {a, b} and piece "C = ?" with {c}. The
    // first "?" copies a, the marker adds c, and the last "?" copies b, giving a, c, b. Every
    // marker with the lowest digit is replaced, and each one adds piece's values again.
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (markerAt(i) && m_text[i + 1] == lowest) {
            text += piece.m_text;
            params.insert(params.end(), piece.m_params.begin(), piece.m_params.end());
            // Skips the marker's digit, so it is not copied into text.
            ++i;
            continue;
        }
        if (m_text[i] == QLatin1Char('?') && value != m_params.end())
            params.push_back(*value++);
        text += m_text[i];
    }
    // Values left over beyond the text's count of "?" are kept, in order, at the end.
    params.insert(params.end(), value, m_params.end());
    m_text = text;
    m_params = std::move(params);
    return *this;
}

// The statement runners of Transaction for a built statement.
Cursor Transaction::query(const Sql &sql)
{
    return query(sql.text(), sql.params());
}

std::vector<Row> Transaction::queryAll(const Sql &sql)
{
    return queryAll(sql.text(), sql.params());
}

std::optional<Row> Transaction::queryOne(const Sql &sql)
{
    return queryOne(sql.text(), sql.params());
}

qint64 Transaction::execute(const Sql &sql)
{
    return execute(sql.text(), sql.params());
}

} // namespace mirax::db
