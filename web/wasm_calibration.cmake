# The page's calibration screen (web/page/calibration.js, ?calibrate): the board's views read and
# the lens fitted in a worker by a module of its own (web/calibration/), loaded by that screen
# alone, so the story's download does not carry it. Built with the camera tracker's library.
if(NOT TARGET cubestory_tracker_wasm)
  return()
endif()
add_executable(cubestory_camera_calibration ${CMAKE_CURRENT_SOURCE_DIR}/calibration/calibration_module.cpp)
set_target_properties(cubestory_camera_calibration PROPERTIES OUTPUT_NAME camera_calibration SUFFIX ".js")
target_link_libraries(cubestory_camera_calibration PRIVATE cubestory_tracker_wasm)
target_link_options(cubestory_camera_calibration PRIVATE --no-entry -sENVIRONMENT=worker -sMODULARIZE=1
  -sEXPORT_NAME=CubestoryCalibration -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=32MB -sTOTAL_STACK=1MB
  -sFILESYSTEM=0 -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','HEAPU8']"
  "-sEXPORTED_FUNCTIONS=['_malloc','_free','_calibration_start','_calibration_frame_buffer','_calibration_offer','_calibration_views','_calibration_markers','_calibration_finish','_calibration_board','_calibration_board_width','_calibration_board_height']")
