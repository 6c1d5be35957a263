#pragma once
// A statement's text and the values of its "?", built together: every piece of text that holds
// a "?" is appended with its value in the same call, so a condition and its value cannot drift
// apart, and nothing from outside is ever concatenated into the text.
//
//     db::Sql q(QStringLiteral("SELECT CONTA FROM DESCON WHERE DTLAN <= ?"), {end});
//     if (!consolidated)
//         q.bind(QStringLiteral(" AND EMPRESA = "), entity);
//     q.like(QStringLiteral(" AND BALCO LIKE "), prefixPattern(prefix), 20);
//     tx.query(q);

#include "base/db/database.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace mirax::db {

class Sql
{
public:
    Sql() = default;
    // Text holding as many "?" as values.
    explicit Sql(const QString &text, std::initializer_list<Param> values = {});
    Sql(const QString &text, const std::vector<Param> &values);

    // Appends text holding as many "?" as values.
    Sql &add(const QString &text, std::initializer_list<Param> values = {});
    Sql &add(const QString &text, const std::vector<Param> &values);
    // Appends another statement's text and values.
    Sql &add(const Sql &other);
    // Appends before + "?" + after with value bound.
    Sql &bind(const QString &before, const Param &value, const QString &after = {});
    // Appends "?" with value bound.
    Sql &value(const Param &value) { return bind({}, value); }
    // Text and pieces in a row, for statements written as a stream: q << "A.X = " ; q.value(x).
    Sql &operator<<(const QString &text) { return add(text); }
    Sql &operator<<(const char *text) { return add(QString::fromLatin1(text)); }
    Sql &operator<<(const Sql &piece) { return add(piece); }
    // Appends before + "CAST(? AS VARCHAR(n))" + after with the LIKE pattern bound (sql_like.h):
    // n is minWidth, or the pattern's length when that is longer.
    Sql &like(const QString &before, const QString &pattern, qsizetype minWidth = 1,
        const QString &after = {});

    // Puts piece in place of the lowest-numbered "%1".."%9" marker of the text, as QString::arg
    // does, its values among the others by the "?" before the marker: a template whose slot
    // sits between bound values keeps them in order.
    Sql &arg(const Sql &piece);

    bool isEmpty() const { return m_text.isEmpty(); }
    const QString &text() const { return m_text; }
    const std::vector<Param> &params() const { return m_params; }

private:
    QString m_text;
    std::vector<Param> m_params;
};

} // namespace mirax::db
