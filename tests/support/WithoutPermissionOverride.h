// For the scope of one object, the calling thread loses the power to read and write files whatever
// their permissions say (root's), so that a test of a file without permission means the same when
// the tests run as root. Capabilities belong to a thread: other threads keep theirs.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace TestSupport {

class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        _header.version = _LINUX_CAPABILITY_VERSION_3;
        _header.pid = 0;
        if (syscall(SYS_capget, &_header, _saved) != 0) return;
        __user_cap_data_struct reduced[2] = {_saved[0], _saved[1]};
        const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        reduced[0].effective &= ~mask;
        _dropped = syscall(SYS_capset, &_header, reduced) == 0;
    }
    ~WithoutPermissionOverride() {
        if (_dropped) syscall(SYS_capset, &_header, _saved);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    __user_cap_header_struct _header{};
    __user_cap_data_struct _saved[2]{};
    bool _dropped = false;
};

}  // namespace TestSupport
