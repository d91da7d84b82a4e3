#pragma once

#include <QString>

// The text with every password it may carry replaced by "*****": the one in
// a postgresql:// (or postgres://) address and the one after the host's
// ";Jet OLEDB:Database Password=". Meant for texts shown to a user or written
// to standard error (the database named on the command line, a driver's
// reason), which others may see.
QString maskPasswords(const QString &text);
