"""How the Python end-to-end tests start a built program: itself, or, when the environment variable
TIMECONV_TEST_WINDOWS_PROGRAMS names the folder of a Windows build (as for the C++ end-to-end
tests), its NAME.exe through wine (TIMECONV_TEST_WINE, default /usr/bin/wine)."""
import os


def command(program):
    """The first words of a run of the program at path `program`."""
    windows = os.environ.get("TIMECONV_TEST_WINDOWS_PROGRAMS")
    if not windows:
        return [program]
    return [os.environ.get("TIMECONV_TEST_WINE") or "/usr/bin/wine",
            os.path.join(windows, os.path.basename(program) + ".exe")]
