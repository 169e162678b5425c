// A media player that has stopped answering: it owns an MPRIS bus name (the first argument, default
// org.mpris.MediaPlayer2.silent) and then never reads another message, so every call to it runs
// into the caller's time-out. It prints "ready" once the name is owned and sleeps until terminated.
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    const char* name = argc > 1 ? argv[1] : "org.mpris.MediaPlayer2.silent";
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0 || sd_bus_request_name(bus, name, 0) < 0) {
        std::fprintf(stderr, "silent_mpris_player: cannot own %s\n", name);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        pause();
    }
}
