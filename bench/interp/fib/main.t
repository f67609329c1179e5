function fib(n)
    if (n < 2)
        return n
    end
    return fib(n - 1) + fib(n - 2)
end

function main()
    return fib(27)
end
