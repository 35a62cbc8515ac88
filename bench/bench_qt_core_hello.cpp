// A floor of bench_cli_start: a Qt Core hello world, a QCoreApplication and
// nothing else. What a command that links Qt Core as a shared library
// cannot start faster than.

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    return 0;
}
