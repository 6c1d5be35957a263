#pragma once
// A control of a window reached by its object name, as a user-facing test reaches it. A
// control that is missing (or of another type) fails the test with its name and stops it, so
// no test goes on with a null.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace mirax::test {

template<typename T>
T *namedChild(const QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found) {
        const std::string what = std::string("no ") + T::staticMetaObject.className() + " named \""
            + name.toStdString() + "\" in " + parent->metaObject()->className() + " \""
            + parent->objectName().toStdString() + "\"";
        ADD_FAILURE() << what;
        throw std::runtime_error(what);
    }
    return found;
}

template<typename T>
T *namedChild(const QObject *parent, const char *name)
{
    return namedChild<T>(parent, QString::fromLatin1(name));
}

} // namespace mirax::test
