# The only libraries each Windows program may import: those of every
# Windows since XP, so that no user's PC lacks one. The release checks each
# packed .exe against these, and the exe test each built one.
# CommandLineToArgvW (SHELL32) splits kelvask-verdict's command line as
# every Windows program splits it.
set(KELVASK_WINDOWS_IMPORTS_Kelvask KERNEL32.dll msvcrt.dll)
set(KELVASK_WINDOWS_IMPORTS_kelvask-verdict KERNEL32.dll SHELL32.dll msvcrt.dll)
