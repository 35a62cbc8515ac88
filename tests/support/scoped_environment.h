#pragma once

#include <QByteArray>
#include <QtGlobal>

// Sets an environment variable for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment() { qputenv(name_, old_); }

private:
    const char* name_;
    QByteArray old_;
};
