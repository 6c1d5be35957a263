#pragma once
// A cache of at most `capacity` entries. When it is full it lets go of the half of its entries
// used longest ago, not of everything: the texts a report prints on every page (captions,
// headers, "0,00") stay, while the amounts seen once make room for the next ones.

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace mirax::report {

template<typename Key, typename T>
class BoundedCache
{
public:
    explicit BoundedCache(qsizetype capacity)
        : m_capacity(std::max<qsizetype>(capacity, 2))
    {
    }

    // The entry of `key`, or null; it counts as used now. The entry stays where it is until
    // the next insert.
    T *find(const Key &key)
    {
        const auto it = m_entries.find(key);
        if (it == m_entries.end())
            return nullptr;
        it->used = ++m_clock;
        return it->value.get();
    }

    T &insert(const Key &key, std::shared_ptr<T> value)
    {
        if (m_entries.size() >= m_capacity && !m_entries.contains(key))
            dropOlderHalf();
        Slot &slot = m_entries[key];
        slot.value = std::move(value);
        slot.used = ++m_clock;
        return *slot.value;
    }

    qsizetype size() const { return m_entries.size(); }

private:
    void dropOlderHalf()
    {
        // Every use has its own tick: the median tick parts the entries in two halves.
        std::vector<quint64> ticks;
        ticks.reserve(size_t(m_entries.size()));
        for (const Slot &s : std::as_const(m_entries))
            ticks.push_back(s.used);
        const auto middle = ticks.begin() + std::ptrdiff_t(ticks.size() / 2);
        std::nth_element(ticks.begin(), middle, ticks.end());
        const quint64 keepFrom = *middle;
        m_entries.removeIf([keepFrom](const auto &it) { return it.value().used < keepFrom; });
    }

    struct Slot
    {
        std::shared_ptr<T> value;
        quint64 used = 0;
    };
    QHash<Key, Slot> m_entries;
    qsizetype m_capacity;
    quint64 m_clock = 0;
};

} // namespace mirax::report
