#include <gtest/gtest.h>

#include "app/messages.h"

TEST(Messages, CarriageReturnIsALineBreak)
{
    EXPECT_EQ(mirax::messageLines(QStringLiteral("a\rb\r\nc")), QStringLiteral("a\nb\nc"));
}
