# Qt Test, as the suites and the benchmarks link it.
# No suite or benchmark uses QFINDTESTDATA, whose folder definitions would put this
# clone's paths into every suite's compile line: then a compiler cache could
# share nothing between two clones of one commit.
# Qt 6.11 gives them inside one generator expression, which goes whole.
get_target_property(linfunc_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER linfunc_test_definitions EXCLUDE REGEX "QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${linfunc_test_definitions}")
