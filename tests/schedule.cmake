# How the tests share the machine: which locks keep some of them apart, and in what order a
# fresh tree starts them.
#
# Labels:
#   unit, ui      compute only; also run in the sanitizer tree (scripts/test.sh --sanitize).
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

# The audio servers the listening tests run on; the plain test name runs on PulseAudio.
set(MORSEQUIZ_AUDIO_SERVERS pulseaudio pipewire)
function(morsequiz_test_name base server out)
    if(server STREQUAL "pulseaudio")
        set(${out} ${base} PARENT_SCOPE)
    else()
        set(${out} ${base}_${server} PARENT_SCOPE)
    endif()
endfunction()

# Gives a test the locks it takes, by its name. Called where each test is added, since a
# test's properties can only be set in its own folder.
function(morsequiz_schedule test)
    set(locks "")
    if(test MATCHES "^(install_tree|deb_package|install_own_speed)$")
        set(locks morsequiz_install)
    elseif(test MATCHES "^layers_")
        set(locks build_tree)
    endif()
    if(locks)
        set_tests_properties(${test} PROPERTIES RESOURCE_LOCK "${locks}")
    endif()
endfunction()
