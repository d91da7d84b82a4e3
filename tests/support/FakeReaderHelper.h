#pragma once

// Stand-ins for barcode-reader-server that fail the way a real helper can,
// written by the test into its own folder. A test hands one to a
// BarcodeReaderClient (setHelperProgram) to see what the client, the reader
// component or a command makes of the failure.
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class FakeReaderHelper
{
public:
    // Ends itself with SIGABRT, as the decoding library's failed assertion does.
    static FakeReaderHelper crashing() { return FakeReaderHelper("kill -ABRT $$\n"); }
    // Takes the request and never answers (a decoding call that loops).
    static FakeReaderHelper hanging() { return FakeReaderHelper("exec sleep 3600\n"); }

    QString program() const { return m_dir->filePath(QStringLiteral("fake-reader-server")); }

private:
    explicit FakeReaderHelper(const char *body) : m_dir(std::make_shared<QTemporaryDir>())
    {
        QFile script(program());
        if (script.open(QIODevice::WriteOnly)) {
            script.write(QByteArray("#!/bin/sh\n") + body);
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    std::shared_ptr<QTemporaryDir> m_dir;
};
