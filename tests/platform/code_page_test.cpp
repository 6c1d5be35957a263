#include <gtest/gtest.h>

#include "platform/code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace mirax;

namespace {

QString fromUcs4(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

TEST(CodePage, EncodesEachKindOfCharacter)
{
    struct Case
    {
        const char *name;
        QString text;
        QByteArray kept; // platform::Win1252Gaps::Kept
        QByteArray replaced; // platform::Win1252Gaps::Replaced
    };
    const Case cases[] = {
        {"ASCII and DEL", QStringLiteral("Az09 ~\x7f"), "Az09 ~\x7f", "Az09 ~\x7f"},
        {"Latin-1 letters", QString::fromUtf8("ação ÿ"), "a\xe7\xe3o \xff", "a\xe7\xe3o \xff"},
        {"the upper half's own characters", QString::fromUtf8("€‰Ÿ–"), "\x80\x89\x9f\x96",
            "\x80\x89\x9f\x96"},
        {"outside the code page", QString::fromUtf8("aΩ中b"), "a??b", "a??b"},
        {"a surrogate pair is one character", fromUcs4(U'\U0001F600') + QLatin1Char('x'), "?x",
            "?x"},
        {"a lone surrogate", QString(QChar(char16_t(0xD800))) + QLatin1Char('x'), "?x", "?x"},
        {"a control character whose byte is a letter", QString(QChar(char16_t(0x80))), "?", "?"},
        {"the five unassigned bytes' characters",
            QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d"), "\x81\x8d\x8f\x90\x9d", "?????"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(platform::encodeWin1252(c.text), c.kept) << c.name;
        EXPECT_EQ(platform::encodeWin1252(c.text, platform::Win1252Gaps::Replaced), c.replaced)
            << c.name;
    }
}

TEST(CodePage, EveryByteReadsBackToItself)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = platform::decodeWin1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(char16_t(0x20AC)));
    EXPECT_EQ(text[0x81], QChar(char16_t(0x81)));
    EXPECT_EQ(text[0x9F], QChar(char16_t(0x178)));
    EXPECT_EQ(text[0xA0], QChar(char16_t(0xA0)));
    EXPECT_EQ(platform::encodeWin1252(text), all);
}

// The INI files were read and written through Qt's codec before: the same characters for every
// byte, and the same bytes for every character, except where the code page lacks the
// character: Qt writes Ctrl-Z (0x1A), or nothing at all for an invisible one (a zero-width
// space, a byte-order mark), where we write "?".
TEST(CodePage, AgreesWithQtsCodecButForTheQuestionMark)
{
    QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
#ifdef Q_OS_WIN
    if (!decoder.isValid())
        GTEST_SKIP() << "this Qt has no Windows-1252 codec (built without ICU); "
                        "CodePage.AgreesWithWindowsItself compares with the system's own";
#endif
    ASSERT_TRUE(decoder.isValid());
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        EXPECT_EQ(platform::decodeWin1252(byte), QString(decoder.decode(byte))) << b;
    }
    QStringEncoder encoder("windows-1252", QStringEncoder::Flag::Stateless);
    ASSERT_TRUE(encoder.isValid());
    int differences = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString text {QChar(char16_t(c))}; // fromUcs4 would drop a byte-order mark
        const QByteArray ours = platform::encodeWin1252(text);
        QByteArray qts = encoder.encode(text);
        if ((qts == "\x1a" && c != 0x1A) || qts.isEmpty()) {
            qts = "?";
            ++differences;
        }
        ASSERT_EQ(ours, qts) << "U+" << std::hex << unsigned(c);
    }
    EXPECT_GT(differences, 0);
}

#ifdef Q_OS_WIN
// Windows' own conversion of its code page 1252 (what GetPrivateProfileString and the host
// product read and write): the same characters for every byte, and the same bytes for every
// character, "?" where the code page lacks it (no best-fit "A" for an "Ā").
TEST(CodePage, AgreesWithWindowsItself)
{
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        wchar_t wide[2] = {};
        ASSERT_EQ(MultiByteToWideChar(1252, 0, &byte, 1, wide, 2), 1) << b;
        EXPECT_EQ(platform::decodeWin1252(QByteArray(1, byte)), QString(QChar(char16_t(wide[0]))))
            << b;
    }
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const wchar_t wide = wchar_t(c);
        char bytes[8] = {};
        BOOL usedDefault = FALSE;
        const int n = WideCharToMultiByte(
            1252, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, sizeof bytes, "?", &usedDefault);
        ASSERT_EQ(n, 1) << "U+" << std::hex << unsigned(c);
        ASSERT_EQ(platform::encodeWin1252(QString(QChar(char16_t(c)))), QByteArray(bytes, n))
            << "U+" << std::hex << unsigned(c);
    }
}
#endif
