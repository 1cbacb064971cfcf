# Each library offers its users only the headers it names public; its own sources see every
# header of its folder. Both sets are links under the build tree laid out as in the source
# tree, so code includes "tagctl/mp3tags.h" either way, and a header that is not public is
# out of its users' reach.

function(_tunvera_link_header source link)
    get_filename_component(folder ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${source} ${link} SYMBOLIC)
endfunction()

# tunvera_headers(<target> PUBLIC <header>...)
function(tunvera_headers target)
    cmake_parse_arguments(ARG "" "" "PUBLIC" ${ARGN})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(public ${CMAKE_BINARY_DIR}/include/public/${target})
    set(private ${CMAKE_BINARY_DIR}/include/private/${target})
    file(REMOVE_RECURSE ${public} ${private})
    file(GLOB headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(header IN LISTS headers)
        _tunvera_link_header(${CMAKE_CURRENT_SOURCE_DIR}/${header} ${private}/${folder}/${header})
    endforeach()
    foreach(header IN LISTS ARG_PUBLIC)
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
            message(FATAL_ERROR "${target}: no public header ${header}")
        endif()
        _tunvera_link_header(${CMAKE_CURRENT_SOURCE_DIR}/${header} ${public}/${folder}/${header})
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${public})
    else()
        target_include_directories(${target} PUBLIC ${public} PRIVATE ${private})
    endif()
endfunction()

# A test that reaches into a library's own headers says so.
function(tunvera_friend target library)
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/include/private/${library})
endfunction()
