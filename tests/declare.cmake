# How a test is declared, and how the tests share the machine.
#
# Every test is declared by one call of morsequiz_test, which says all it needs:
#
#   morsequiz_test(NAME <name> | GTEST <target>
#                  [PROGRAM <target>]     the test's own program: run with ARGS, or by COMMAND
#                  [ARGS <arg>...]
#                  [COMMAND <word>...]    how to run it, through a rig for instance
#                  LABELS <label>...
#                  [ENVIRONMENT <variable=value>...]
#                  [LOCKS <lock>...]
#                  [SANITIZED]            the sanitizer tree builds PROGRAM (or the GTEST target)
#                                         and runs the test too
#                  [PROPERTIES <property> <value>...])
#
# GTEST runs each test of a GoogleTest program as a test of its own (gtest_discover_tests),
# with one label, one variable and one lock at most.
# The sanitizer tree (MORSEQUIZ_SANITIZE) declares only the SANITIZED tests, and its target
# sanitized_tests builds just their programs: `ctest` there runs what it built.
#
# Labels:
#   unit, gui     compute only; a window test runs on Qt's offscreen platform.
#   reproducible  builds the program twice more (scripts/test.sh --reproducible).
#   audio         the sound layer heard through a private server's null sink (tests/real_server).
#   e2e           the real program under Xvfb or weston, heard the same way (tests/real_desktop,
#                 and `reliability` in tests/real_server).
#   install       the installed tree and the .deb; install_own_speed also listens.
#   desktop, a11y, app, build
#                 a private X server, AT-SPI bus or compiler each; nothing listens.
# Every test that listens starts servers of its own (tests/support/pulse-rig.sh), so they run
# side by side. On PipeWire each is judged against paplay playing the same recordings beside
# it: a busy machine makes PipeWire miss a graph cycle now and then, for every client alike.
#
# Locks:
#   morsequiz_install
#       The install tests install from the same finished build, so they take turns.
#   build_tree
#       The layers_* tests build in this tree; two Ninja runs in one tree at once fail
#       (one regenerating build.ninja while the other reads it, or both rewriting its log).
#
# Order: ctest starts the tests that took longest in the last run first. A fresh tree has
# no timings yet, and then they start in the order they are declared; tests/CMakeLists.txt
# therefore adds the folders of the longest listening tests first.

add_custom_target(sanitized_tests)

function(morsequiz_test)
    cmake_parse_arguments(PARSE_ARGV 0 test "SANITIZED" "NAME;GTEST;PROGRAM"
                          "ARGS;COMMAND;LABELS;ENVIRONMENT;LOCKS;PROPERTIES")
    set(what "${test_NAME}${test_GTEST}")
    if(test_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "morsequiz_test(${what}): unknown arguments ${test_UNPARSED_ARGUMENTS}")
    endif()
    if(DEFINED test_NAME AND DEFINED test_GTEST)
        message(FATAL_ERROR "morsequiz_test(${what}): NAME or GTEST, not both")
    endif()
    if(NOT test_LABELS)
        message(FATAL_ERROR "morsequiz_test(${what}): every test has LABELS")
    endif()
    if(MORSEQUIZ_SANITIZE AND NOT test_SANITIZED)
        return()
    endif()

    if(test_GTEST)
        # gtest_discover_tests takes its PROPERTIES as one flat list, which would split a
        # list value into a property name and stray words.
        foreach(listed IN ITEMS LABELS ENVIRONMENT LOCKS)
            list(LENGTH test_${listed} count)
            if(count GREATER 1)
                message(FATAL_ERROR "morsequiz_test(${what}): GTEST takes one value of ${listed}")
            endif()
        endforeach()
        set(program ${test_GTEST})
        set(properties LABELS "${test_LABELS}")
        if(test_ENVIRONMENT)
            list(APPEND properties ENVIRONMENT "${test_ENVIRONMENT}")
        endif()
        if(test_LOCKS)
            list(APPEND properties RESOURCE_LOCK "${test_LOCKS}")
        endif()
        gtest_discover_tests(${test_GTEST} PROPERTIES ${properties} ${test_PROPERTIES})
    else()
        set(program ${test_PROGRAM})
        if(test_COMMAND)
            set(command ${test_COMMAND})
        elseif(test_PROGRAM)
            set(command ${test_PROGRAM} ${test_ARGS})
        else()
            message(FATAL_ERROR "morsequiz_test(${what}): a PROGRAM or a COMMAND")
        endif()
        add_test(NAME ${test_NAME} COMMAND ${command})
        set_tests_properties(${test_NAME} PROPERTIES LABELS "${test_LABELS}")
        if(test_ENVIRONMENT)
            set_tests_properties(${test_NAME} PROPERTIES ENVIRONMENT "${test_ENVIRONMENT}")
        endif()
        if(test_LOCKS)
            set_tests_properties(${test_NAME} PROPERTIES RESOURCE_LOCK "${test_LOCKS}")
        endif()
        if(test_PROPERTIES)
            set_tests_properties(${test_NAME} PROPERTIES ${test_PROPERTIES})
        endif()
    endif()

    if(test_SANITIZED)
        if(NOT program)
            message(FATAL_ERROR "morsequiz_test(${what}): SANITIZED builds the test's PROGRAM")
        endif()
        add_dependencies(sanitized_tests ${program})
    endif()
endfunction()

# The audio servers the listening tests run on; the plain test name runs on PulseAudio.
set(MORSEQUIZ_AUDIO_SERVERS pulseaudio pipewire)
function(morsequiz_test_name base server out)
    if(server STREQUAL "pulseaudio")
        set(${out} ${base} PARENT_SCOPE)
    else()
        set(${out} ${base}_${server} PARENT_SCOPE)
    endif()
endfunction()
