#pragma once

// The separate updater program beside the executable ("UpSoft", or
// "UpSoft.exe"), started without waiting. A missing updater changes nothing.
namespace Updater {
// With withTrue the argument "True" is passed (as at sign-in).
bool start(bool withTrue);
} // namespace Updater
