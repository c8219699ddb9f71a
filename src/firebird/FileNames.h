#pragma once

namespace fb {

// The client library reads a database's file name in the locale's character set, and on Linux it
// cannot pass on an accented name in a locale without one (C, POSIX), where Qt still names files
// in UTF-8. There the locale's character set becomes UTF-8; elsewhere nothing changes. Call once,
// after the application object, whose start takes the locale from the environment, and before
// any thread or attachment.
void UseUtf8FileNames();

}  // namespace fb
