# Sourced by scripts/test-sanitizers (and by hand: `. tests/sanitizers/options.sh` before
# running one program of build-asan). Options already set in the environment win.
#
# ASAN_OPTIONS
#   detect_leaks=1            LeakSanitizer at every exit, with lsan.supp for the libraries
#                             that are not built with the sanitizers
#   intercept_tls_get_addr=0  the Firebird engine and its plugins are loaded with dlopen and
#                             use thread-local storage; with the interception on, the leak
#                             check at exit crashed ("Tracer caught signal 11") in tests that
#                             had opened a database
#   halt_on_error=1           the first error ends the program (and fails its test)
# UBSAN_OPTIONS: every finding ends the program with its stack (the build lets UBSan go on).
_mirax_san_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0:halt_on_error=1:check_initialization_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$_mirax_san_dir/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:suppressions=$_mirax_san_dir/ubsan.supp}
unset _mirax_san_dir
