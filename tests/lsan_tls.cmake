# This test decodes pictures through Qt's image plugins; at exit LeakSanitizer's walk over the
# threads' dynamic TLS then meets a stale block and its tracer crashes after the test passed.
# It runs without that walk (heap, globals and stacks are still searched).
set_tests_properties("CoverCommands.ACoverFileIsSentAsItsOwnBytesOrConvertedToPng"
                     PROPERTIES ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=string_append::use_tls=0")
