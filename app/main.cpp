#include "Application.h"
#include "CommandLine.h"
#include "ProgramWindows.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    // Answered before the application object exists, so that it needs no screen.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> info = ProgramInfoRequest(arguments)) {
        std::fputs(info->toLocal8Bit().constData(), stdout);
        return 0;
    }

    TApplication app(argc, argv);
    // Lets the desktop match the window to its menu entry and icon.
    TApplication::setDesktopFileName(QStringLiteral("barcode-erweiterung"));

    ProgramWindows windows(app);
    windows.showMainWindow();
    return app.exec();
}
