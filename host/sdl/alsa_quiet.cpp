// The ALSA library is looked up among those already loaded (SDL is linked with it, and would load
// the same one for its ALSA driver) rather than linked: the player builds and runs where it is
// missing, and nothing is loaded only to silence it.
#include "host/sdl/alsa_quiet.hpp"

#include <dlfcn.h>

namespace sdlhost {
namespace {

// ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

// NOLINTNEXTLINE(cert-dcl50-cpp): the signature is ALSA's, which is C and variadic.
void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (alsa == nullptr) return;
  if (void* set = dlsym(alsa, "snd_lib_error_set_handler"); set != nullptr)
    reinterpret_cast<SetAlsaErrorHandler>(set)(DropAlsaError);
  dlclose(alsa);  // only the reference taken here: the library stays loaded
}

}  // namespace sdlhost
