# The font tests once more against a font configuration that has IPA Mincho
# but not IPA Gothic: substitute names follow what is installed. They run only
# in this entry (they skip without its font configuration).
set(own_entries "WithoutGothic.*")
set(glyphs_mincho_dir /usr/share/fonts/opentype/ipafont-mincho)
if(EXISTS ${glyphs_mincho_dir})
  set(glyphs_conf ${CMAKE_CURRENT_BINARY_DIR}/fonts-without-gothic.conf)
  file(WRITE ${glyphs_conf}
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
    "<fontconfig>\n  <dir>${glyphs_mincho_dir}</dir>\n"
    "  <cachedir>${CMAKE_CURRENT_BINARY_DIR}/fontconfig-cache</cachedir>\n</fontconfig>\n")
  add_test(NAME glyphs_without_gothic
    COMMAND tests_glyphs --gtest_filter=WithoutGothic.*
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(glyphs_without_gothic PROPERTIES
    LABELS glyphs
    ENVIRONMENT "FONTCONFIG_FILE=${glyphs_conf};DRESMUL_FONTS_WITHOUT_GOTHIC=1")
endif()
