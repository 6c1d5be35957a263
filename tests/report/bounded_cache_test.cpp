// The caches of the layout and the PDF writer: bounded, and what is used keeps its place.
#include <gtest/gtest.h>

#include "report/bounded_cache.h"

#include <QString>

using mirax::report::BoundedCache;

namespace {

std::shared_ptr<int> value(int v)
{
    return std::make_shared<int>(v);
}

} // namespace

TEST(BoundedCache, AFullCacheLetsGoOfTheHalfUsedLongestAgo)
{
    BoundedCache<QString, int> cache(4);
    for (int i = 1; i <= 4; ++i)
        cache.insert(QString::number(i), value(i * 10));
    ASSERT_NE(cache.find(QStringLiteral("1")), nullptr); // "1" is now the last one used
    cache.insert(QStringLiteral("5"), value(50));

    EXPECT_EQ(cache.size(), 3);
    EXPECT_EQ(cache.find(QStringLiteral("2")), nullptr);
    EXPECT_EQ(cache.find(QStringLiteral("3")), nullptr);
    for (const auto &[key, expected] : {std::pair {"1", 10}, {"4", 40}, {"5", 50}}) {
        const int *found = cache.find(QString::fromLatin1(key));
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, expected) << key;
    }

    // A key already held is replaced in place: nothing else goes.
    cache.insert(QStringLiteral("6"), value(60));
    cache.insert(QStringLiteral("6"), value(61));
    EXPECT_EQ(cache.size(), 4);
    EXPECT_EQ(*cache.find(QStringLiteral("6")), 61);
    EXPECT_EQ(*cache.find(QStringLiteral("1")), 10);
}

TEST(BoundedCache, WhatIsUsedOnEveryPageStaysAndEveryEntryKeepsItsOwnValue)
{
    BoundedCache<int, int> cache(100);
    cache.insert(-1, value(-10));
    for (int i = 0; i < 10000; ++i) {
        if (!cache.find(i))
            cache.insert(i, value(i * 10));
        ASSERT_LE(cache.size(), 100);
        const int *caption = cache.find(-1);
        ASSERT_NE(caption, nullptr) << "dropped after " << i;
        EXPECT_EQ(*caption, -10);
        // The entries just used are still there, each with its own value.
        for (int k = std::max(0, i - 10); k <= i; ++k) {
            const int *v = cache.find(k);
            ASSERT_NE(v, nullptr) << k << " at " << i;
            ASSERT_EQ(*v, k * 10);
        }
    }
}
