// mirax8: the desktop module, started by the host product as "mirax8 ok USER".
#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TCE-PI"));
    return 0;
}
