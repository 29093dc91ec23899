# The days from 1970-01-01 to a date of the proleptic Gregorian calendar, counted from the 1st of
# March so that a leap day ends its year. Every date of the project is worked out from this count.
function(days_since_1970 year month day result)
  set(march_year ${year})
  if(month LESS_EQUAL 2)
    math(EXPR march_year "${year} - 1")
  endif()
  math(EXPR days "365 * ${march_year} + ${march_year} / 4 - ${march_year} / 100 + ${march_year} / 400 \
                  + (153 * ((${month} + 9) % 12) + 2) / 5 + ${day} - 1 - 719468")
  set(${result} ${days} PARENT_SCOPE)
endfunction()
