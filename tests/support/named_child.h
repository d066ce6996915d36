#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

// A form's part by its object name; a missing one fails the test loudly
// instead of crashing it on a null pointer.
template <typename T> T *namedChild(const QObject *parent, const char *name) {
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        throw std::runtime_error(std::string("no part named ") + name);
    return found;
}
