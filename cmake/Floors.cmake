# The floors of the source tree as the build enforces them.
#
# mirax_floor(NAME SOURCES folder... [EXCLUDE file...] USES folder... LINKS target...)
#   A static library mirax_NAME of the .cpp and .h files of the folders under src/ (db is the
#   project's db/ folder), linking LINKS publicly. Its sources see only the headers of the
#   folders in USES, through an include root of its own (mirax_floor_roots): an include of any
#   other folder fails to compile with "No such file or directory". A header named *_private.h
#   is seen by its own folder's floor only.
#
# mirax_floor_roots(TARGET NAME)
#   Gives TARGET (a program) the include root of floor NAME.

set(MIRAX_FLOOR_ROOTS ${CMAKE_BINARY_DIR}/floors)

function(mirax_folder_path out folder)
    if(folder STREQUAL "db")
        set(${out} ${CMAKE_SOURCE_DIR}/db PARENT_SCOPE)
    else()
        set(${out} ${CMAKE_SOURCE_DIR}/src/${folder} PARENT_SCOPE)
    endif()
endfunction()

# The include root of a floor: a folder of links, one per header of each folder it may use.
function(mirax_floor_root name)
    cmake_parse_arguments(PARSE_ARGV 1 F "" "" "USES;OWN")
    set(root ${MIRAX_FLOOR_ROOTS}/${name})
    file(REMOVE_RECURSE ${root})
    foreach(folder IN LISTS F_USES)
        mirax_folder_path(path ${folder})
        file(GLOB headers CONFIGURE_DEPENDS ${path}/*.h)
        file(MAKE_DIRECTORY ${root}/${folder})
        foreach(header IN LISTS headers)
            get_filename_component(file ${header} NAME)
            if(file MATCHES "_private\\.h$" AND NOT folder IN_LIST F_OWN)
                continue()
            endif()
            file(CREATE_LINK ${header} ${root}/${folder}/${file} SYMBOLIC)
        endforeach()
    endforeach()
    set_property(GLOBAL PROPERTY MIRAX_FLOOR_USES_${name} "${F_USES}")
endfunction()

function(mirax_floor_roots target name)
    target_include_directories(${target} PRIVATE ${MIRAX_FLOOR_ROOTS}/${name})
endfunction()

function(mirax_floor name)
    cmake_parse_arguments(PARSE_ARGV 1 F "" "" "SOURCES;EXCLUDE;USES;LINKS")
    set(sources)
    foreach(folder IN LISTS F_SOURCES)
        mirax_folder_path(path ${folder})
        file(GLOB files CONFIGURE_DEPENDS ${path}/*.cpp ${path}/*.h)
        list(APPEND sources ${files})
    endforeach()
    foreach(file IN LISTS F_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${file})
    endforeach()
    add_library(mirax_${name} STATIC ${sources})
    mirax_floor_root(${name} USES ${F_USES} OWN ${F_SOURCES})
    mirax_floor_roots(mirax_${name} ${name})
    target_link_libraries(mirax_${name} PUBLIC ${F_LINKS} mirax_warnings)
endfunction()
