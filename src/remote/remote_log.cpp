/*
 * Defines lcRemote as "vj.remote"; debug messages are off unless enabled.
 */
#include "remote/remote_log.h"

Q_LOGGING_CATEGORY(lcRemote, "vj.remote", QtInfoMsg)
