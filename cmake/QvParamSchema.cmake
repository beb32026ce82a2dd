# The parameter schema: the schema files of the page families (beside each
# family's table in src/wrapper/params) and the generator that checks them
# and writes the wrapper's tables, the simulator's block layouts and the JSON
# the web forms are drawn from. A schema that breaks a check fails the build.
find_program(QV_PARAMSCHEMA_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(QV_PARAMSCHEMA_SCRIPT ${PROJECT_SOURCE_DIR}/tools/paramschema/paramschema.py)
# Every page key of the families' tables has its row in the schema.
set(QV_PARAMSCHEMA_KEYS 93)
file(GLOB QV_PARAMSCHEMA_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/wrapper/params/*/*.params.json)

# qv_param_schema_output(<cpp|sim|forms> <output file>): the rule that writes it.
function(qv_param_schema_output mode output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${QV_PARAMSCHEMA_PYTHON} ${QV_PARAMSCHEMA_SCRIPT} ${mode} --out ${output} --keys ${QV_PARAMSCHEMA_KEYS}
            ${QV_PARAMSCHEMA_FILES}
    DEPENDS ${QV_PARAMSCHEMA_SCRIPT} ${QV_PARAMSCHEMA_FILES}
    COMMENT "Parameter schema: ${mode}"
    VERBATIM)
endfunction()
