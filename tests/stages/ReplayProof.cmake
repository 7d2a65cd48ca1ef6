# Replays one committed proof with the game itself and fails unless it wins:
#   cmake -DGAME=<crumbala> -DPROOF=<resources/Proofs/stage_N.txt> -DWORK=<folder> -P ReplayProof.cmake
get_filename_component(name ${PROOF} NAME_WE)
string(REGEX REPLACE "^stage_" "" stage ${name})
file(STRINGS ${PROOF} seed_line REGEX "^# seed [0-9]+$" LIMIT_COUNT 1)
if(NOT seed_line)
  message(FATAL_ERROR "stage ${stage}: ${PROOF} has no '# seed S' line")
endif()
string(REGEX REPLACE "^# seed " "" seed "${seed_line}")
set(folder ${WORK}/proof_${stage})
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
# --frames only so the run is not held to 60 frames a second: the proof's own quit ends it.
execute_process(COMMAND ${GAME} --headless --stage ${stage} --seed ${seed} --script ${PROOF} --frames 100000
                        --data-dir ${folder} --report ${folder}/report.json
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT EXISTS ${folder}/report.json)
  message(FATAL_ERROR "stage ${stage}: the game did not play the proof (exit ${status})")
endif()
file(READ ${folder}/report.json report)
string(JSON outcome ERROR_VARIABLE no_outcome GET "${report}" outcome)
string(JSON score ERROR_VARIABLE no_score GET "${report}" score)
file(REMOVE_RECURSE ${folder})
if(NOT outcome STREQUAL "win")
  message(FATAL_ERROR "stage ${stage}: the proof ${PROOF} no longer wins on seed ${seed} (outcome: ${outcome})")
endif()
message(STATUS "stage ${stage}: the proof wins on seed ${seed}, score ${score}")
