# Authenticode signatures of the Windows release files, when the release is
# given the maintainer's code-signing certificate and key
# (KELVASK_SIGN_CERT, KELVASK_SIGN_KEY, optionally KELVASK_SIGN_TIMESTAMP_URL),
# or signatures taken from a published release to attach to a rebuild of it
# (KELVASK_SIGN_ATTACH_FROM, a folder of <name>.sig files). Without either,
# nothing is signed.
#
# The signing time is the commit's date (SOURCE_DATE_EPOCH), so an RSA key
# gives the same bytes each time. A file is replaced only once its signed
# form is whole: a failure leaves the unsigned file and stops the packing.

# Stops with the tool's own words, indented so that CMake shows each line
# as it came instead of reflowing it.
function(kelvask_stop_with What Said)
  string(REPLACE "\n" "\n  " Said "  ${Said}")
  message(FATAL_ERROR "${What}:\n${Said}")
endfunction()

# kelvask_authenticode(FILE NAME): signs FILE in place; NAME is what the
# release calls it (Kelvask-<version>-<platform>/<program>.exe, or the
# .msi), under which an attached signature is found.
function(kelvask_authenticode File Name)
  set(Signed ${File}.signed)
  file(REMOVE ${Signed})
  if(NOT "$ENV{KELVASK_SIGN_ATTACH_FROM}" STREQUAL "")
    set(Signature $ENV{KELVASK_SIGN_ATTACH_FROM}/${Name}.sig)
    if(NOT EXISTS ${Signature})
      message(FATAL_ERROR "No signature to attach to ${Name}: ${Signature} is missing")
    endif()
    # osslsigncode also checks the signer's chain, which needs the signer's
    # root certificate, and fails without it; a digest that is not the
    # file's ("MISMATCH!!!") is what counts here, and the comparison with
    # the published file decides.
    execute_process(COMMAND osslsigncode attach-signature -sigin ${Signature} -in ${File} -out ${Signed}
                    OUTPUT_VARIABLE Said ERROR_VARIABLE Said)
    if(NOT EXISTS ${Signed} OR Said MATCHES "MISMATCH")
      file(REMOVE ${Signed})
      kelvask_stop_with("osslsigncode could not attach ${Signature} to ${Name}" "${Said}")
    endif()
  elseif(NOT "$ENV{KELVASK_SIGN_CERT}$ENV{KELVASK_SIGN_KEY}" STREQUAL "")
    string(TIMESTAMP Epoch "%s" UTC)
    set(Timestamp "")
    if(NOT "$ENV{KELVASK_SIGN_TIMESTAMP_URL}" STREQUAL "")
      set(Timestamp -ts $ENV{KELVASK_SIGN_TIMESTAMP_URL})
    endif()
    execute_process(COMMAND osslsigncode sign -certs $ENV{KELVASK_SIGN_CERT} -key $ENV{KELVASK_SIGN_KEY}
                            -h sha256 -n Kelvask -time ${Epoch} ${Timestamp} -in ${File} -out ${Signed}
                    RESULT_VARIABLE Status OUTPUT_VARIABLE Said ERROR_VARIABLE Said)
    if(NOT Status EQUAL 0 OR NOT EXISTS ${Signed})
      file(REMOVE ${Signed})
      kelvask_stop_with("osslsigncode could not sign ${Name}" "${Said}")
    endif()
  else()
    return()
  endif()
  file(RENAME ${Signed} ${File})
endfunction()
