// Counts the frames a program shows: loaded with LD_PRELOAD, it stands in front of SDL's
// SDL_GL_SwapWindow and adds one to a 64-bit counter in the file named by
// ZR_SWAP_COUNT_FILE (mapped shared, so the count survives however the program ends and
// can be read while it runs). Without that variable it only passes the call on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

typedef void (*SwapFn)(void*);

static SwapFn realSwap;
static volatile uint64_t* counter;

__attribute__((constructor)) static void openCounter(void) {
    const char* path = getenv("ZR_SWAP_COUNT_FILE");
    if (!path || !*path) return;
    // Children (a shell, a helper) must not count into the same file.
    unsetenv("LD_PRELOAD");
    const int fd = open(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0) return;
    if (ftruncate(fd, sizeof(uint64_t)) == 0) {
        void* p = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) counter = (volatile uint64_t*)p;
    }
    close(fd);
}

void SDL_GL_SwapWindow(void* window) {
    if (!realSwap) realSwap = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (counter) __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
    if (realSwap) realSwap(window);
}
