#include <gtest/gtest.h>

#include "base/db/database.h"
#include "base/messages.h"

#include <stdexcept>

TEST(Messages, CarriageReturnIsALineBreak)
{
    EXPECT_EQ(mirax::messageLines(QStringLiteral("a\rb\r\nc")), QStringLiteral("a\nb\nc"));
}

// Our exceptions carry UTF-8 whatever the system's code page is; read with the code page of a
// Windows desktop (1252) every accent came out as two letters («NÃ£o foi possível»).
TEST(Messages, ExceptionTextIsReadAsUtf8OnEverySystem)
{
    const QString text = QStringLiteral("Não foi possível gravar «SAGRES.txt»: ação negada");
    EXPECT_EQ(mirax::exceptionText(std::runtime_error(text.toStdString())), text);
    EXPECT_EQ(mirax::exceptionText(mirax::db::DbError(text)), text);
}
