# The camera tracker's sources (frontend/tracker/, the same files the desktop form builds) compiled
# against OpenCV for wasm (web/build_wasm_opencv.sh; CUBESTORY_WASM_OPENCV is its prefix), as a
# library the page can link, and the program that times it under node. The desktop's camera
# capture (desktop/tracker/) stays out: the browser's camera feeds frames another way. The
# renderer of the printed cube only draws test frames, so only the program has it.
set(CUBESTORY_WASM_OPENCV "" CACHE PATH "OpenCV for wasm (web/build_wasm_opencv.sh prints it); empty: no tracker")
if(NOT CUBESTORY_WASM_OPENCV)
  message(STATUS "Camera tracker for wasm: not built (no CUBESTORY_WASM_OPENCV)")
  return()
endif()
find_package(OpenCV REQUIRED CONFIG COMPONENTS core imgproc imgcodecs calib3d aruco
  PATHS ${CUBESTORY_WASM_OPENCV} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
message(STATUS "Camera tracker for wasm: OpenCV ${OpenCV_VERSION} in ${CUBESTORY_WASM_OPENCV}")

file(GLOB WASM_TRACKER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/frontend/tracker/*.cpp)
list(FILTER WASM_TRACKER_SOURCES EXCLUDE REGEX ".*/frontend/tracker/cube_renderer\\.cpp$")
add_library(cubestory_tracker_wasm STATIC ${WASM_TRACKER_SOURCES})
target_include_directories(cubestory_tracker_wasm PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(cubestory_tracker_wasm SYSTEM PUBLIC ${OpenCV_INCLUDE_DIRS})
target_link_libraries(cubestory_tracker_wasm PUBLIC cubestory_engine ${OpenCV_LIBS})
target_compile_definitions(cubestory_tracker_wasm PUBLIC CUBESTORY_CAMERA_TRACKER=1)

# Run by node with the host's files (the cube's model from the source tree, a frame to read).
add_executable(tracker_frame_time ${CMAKE_SOURCE_DIR}/bench/tracker_frame_time.cpp
  ${CMAKE_SOURCE_DIR}/frontend/tracker/cube_renderer.cpp)
target_link_libraries(tracker_frame_time PRIVATE cubestory_tracker_wasm)
target_compile_definitions(tracker_frame_time PRIVATE CUBESTORY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(tracker_frame_time PROPERTIES SUFFIX ".js")
target_link_options(tracker_frame_time PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sEXIT_RUNTIME=1)

# The tracker's accuracy on a rendered video, the native program's twin (bench/tracker_video_accuracy.cpp).
add_executable(tracker_video_accuracy ${CMAKE_SOURCE_DIR}/bench/tracker_video_accuracy.cpp)
target_link_libraries(tracker_video_accuracy PRIVATE cubestory_tracker_wasm)
target_compile_definitions(tracker_video_accuracy PRIVATE CUBESTORY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
set_target_properties(tracker_video_accuracy PROPERTIES SUFFIX ".js")
target_link_options(tracker_video_accuracy PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sEXIT_RUNTIME=1)

# The tracker as the page's camera worker runs it (web/page/camera_worker.js): its own module, so
# OpenCV is not in the page's program and the story's frames never wait for a camera frame.
add_executable(cubestory_camera_tracker ${CMAKE_CURRENT_SOURCE_DIR}/tracker/camera_tracker_module.cpp)
set_target_properties(cubestory_camera_tracker PROPERTIES OUTPUT_NAME camera_tracker SUFFIX ".js")
target_link_libraries(cubestory_camera_tracker PRIVATE cubestory_tracker_wasm)
target_link_options(cubestory_camera_tracker PRIVATE -sENVIRONMENT=worker -sMODULARIZE=1
  -sEXPORT_NAME=CubestoryTracker -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=32MB -sTOTAL_STACK=1MB
  -sFILESYSTEM=0 -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','stringToUTF8','lengthBytesUTF8','HEAPU8','HEAPF32','HEAPF64']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_tracker_open','_tracker_error','_tracker_set_intrinsics','_tracker_frame_buffer','_tracker_process','_tracker_result']")
