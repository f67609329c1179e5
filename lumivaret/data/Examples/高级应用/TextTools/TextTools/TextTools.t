// TextTools: a module written in the English keywords; it exports two functions.
tllexport contains(text, part)
    return strfind(text, part) >= 0
end

tllexport repeat(text, times)
    var result = ""
    for (var i = 0; i < times; i++)
        result = result & text
    end
    return result
end
