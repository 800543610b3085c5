// The log category of the command protocol: refused and failed commands, bad requests.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRemote)
